/*
 * Fires one pooled bullet per attack: places and activates it, then gives it its shooter, rotation
 * and velocity. A shot that gets a bullet also plays a sound, writes a trace and hands a randomly
 * chosen pattern to the sequence manager, if there is one. The patterns come from the cache that
 * OnCreate fills.
 */
#include "src/projectiles/Ak.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/AttackPatterns.h"
#include "src/projectiles/Bullet.h"
#include "src/projectiles/BulletSequenceManager.h"

using namespace engine;

void Ak::Describe(Contract<Ak>& c) {
  c.Field("minXOffset", &Ak::minXOffset, {-5, 5}, "", "least horizontal spread added to the muzzle direction");
  c.Field("maxXOffset", &Ak::maxXOffset, {-5, 5}, "", "greatest horizontal spread");
  c.Field("minYOffset", &Ak::minYOffset, {-5, 5}, "", "least vertical spread");
  c.Field("maxYOffset", &Ak::maxYOffset, {-5, 5}, "", "greatest vertical spread");
  c.Field("targetBox", &Ak::targetBox, "", "deflected bullets may fly to a random box (and drop the boxes)");
}

void Ak::OnCreate() {
  for (BulletType type : EnumValueList<BulletType>::values)
    m_coordinates.Get(world().resources(), CoordinateFactory::GetAttackCoordinatesPath(type));
}

void Ak::CalculateXYValues() {
  // At 1080 pixels a is 0 and the bounds stay as authored. At 1620 it is 0.5, so -0.012 and 0.012
  // become -0.018 and 0.018. A narrower screen makes a negative and moves them inward.
  float a = (static_cast<float>(world().screenWidth()) - 1080.0f) / 1080.0f;
  m_shotMinXOffset = minXOffset - std::fabs(minXOffset) * a;
  m_shotMaxXOffset = maxXOffset + a * std::fabs(maxXOffset);
}

void Ak::Attack() {
  GameObject* obj = ObjectPooler::instance ? ObjectPooler::instance->GetPooledObject(PoolId::RifleBullets)
                                           : nullptr;
  // Runs before the null check, so the offset getters are up to date even when the pool gives no
  // bullet.
  CalculateXYValues();
  if (!obj) return;
  float rx = Random::Range(m_shotMinXOffset, m_shotMaxXOffset);
  float ry = Random::Range(minYOffset, maxYOffset);
  Transform& muzzle = transform();
  Vector3 origin = muzzle.position();
  obj->transform().SetPosition(origin);
  // Activation first: a bullet clears its velocity when it is activated.
  obj->SetActive(true);
  Bullet* bullet = obj->GetComponent<Bullet>();
  if (bullet) bullet->Fire(&gameObject());
  Vector3 f = muzzle.forward();
  obj->transform().SetRotation(LookRotation(f, vec3::up));
  if (bullet) bullet->GoToBox = targetBox;
  // The spread is added before scaling by force: with forward (0, 0, 1), rx 0.01 and force 20, x
  // velocity is 0.2 and z velocity 20.
  Vector3 velocity((rx + f.x) * force, (ry + f.y) * force, f.z * force);
  if (auto* body = obj->GetComponent<Rigidbody>()) body->SetVelocity(velocity);

  SoundHub::Play(SoundId::BulletShot, origin);
  TraceShot(*this, *obj, origin, velocity);

  std::string path = CoordinateFactory::GetAttackCoordinatesPath(RandomEnum<BulletType>::Get());
  if (BulletSequenceManager* sequence = BulletSequenceManager::instance)
    sequence->ADDAttackInfo(m_coordinates.Get(world().resources(), path));
}

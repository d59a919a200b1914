#include "src/traps/GloveGun.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/Bullet.h"

using namespace engine;

void GloveGun::Attack() {
  ObjectPooler* pooler = ObjectPooler::instance;
  GameObject* obj = pooler ? pooler->GetPooledObject(PoolId::GloveProjectiles) : nullptr;
  if (!obj) return;
  const Vector3 origin = transform().position(), forward = transform().forward();
  obj->transform().SetPosition(origin);
  obj->SetActive(true);
  obj->transform().SetRotation(LookRotation(forward, vec3::up));
  // The return target of a deflection: without it a deflected glove would bounce off the
  // blade at a crawl and the gun that fired it could never be struck by its own shots.
  if (auto* bullet = obj->GetComponent<Bullet>()) bullet->Fire(&gameObject());
  const Vector3 velocity = forward * force;
  if (auto* body = obj->GetComponent<Rigidbody>()) body->SetVelocity(velocity);
  PlayOptions thud;
  thud.pitch = 0.6f;
  thud.position = origin;
  SoundHub::Play(SoundId::BulletShot, thud);
  TraceShot(*this, *obj, origin, velocity);
}

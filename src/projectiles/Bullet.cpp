/*
 * Runs a pooled bullet from activation to its return to the pool. OnEnable resets its state, Tick
 * counts flight and stall time and deactivates it at either limit, and OnCollisionBegin takes a
 * new velocity from a box, the shooter or a reflection, tried in that order. The timers and
 * canDamage carry state between these methods, so each activation must clear what the last flight
 * left.
 */
#include "src/projectiles/Bullet.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "src/game/PlayerManager.h"
#include "src/player/VibratorClass.h"
#include "src/presentation/AutoDestroy.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/SoundHub.h"

using namespace engine;

namespace {

Json ToJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

void Bullet::Describe(Contract<Bullet>& c) {
  c.Field("deflectionMultiplier", &Bullet::deflectionMultiplier, {0, 100}, "per second",
          "speed of a deflection: the distance to the target is covered in 1/this seconds");
  c.Field("randomXMinAngle", &Bullet::randomXMinAngle, {-5, 5}, "", "least x added to a reflected direction");
  c.Field("randomXMaxAngle", &Bullet::randomXMaxAngle, {-5, 5}, "", "greatest x added to a reflected direction");
  c.Field("randomYMinAngle", &Bullet::randomYMinAngle, {-5, 5}, "", "least y added to a reflected direction");
  c.Field("randomYMaxAngle", &Bullet::randomYMaxAngle, {-5, 5}, "", "greatest y added to a reflected direction");
  c.Field("randomZMinAngle", &Bullet::randomZMinAngle, {-5, 5}, "", "least z added to a reflected direction");
  c.Field("randomZMaxAngle", &Bullet::randomZMaxAngle, {-5, 5}, "", "greatest z added to a reflected direction");
  c.Field("minSpeed", &Bullet::minSpeed, {0, 1000}, "units per second", "below this speed the bullet counts as stalled");
  c.Field("speedCheckTime", &Bullet::speedCheckTime, {0, 60}, "s", "stall time after which it returns to its pool");
  // The range starts at 0.1 because with a limit of 0 the test in Tick would already hold on the
  // first tick.
  c.Field("maxFlightTime", &Bullet::maxFlightTime, {0.1, 600}, "s", "flight time after which it returns to its pool");
}

// These three are offsets added to one component of a direction, not rotations; each call draws a
// new one.
float Bullet::RandomXAngle() const { return Random::Range(randomXMinAngle, randomXMaxAngle); }
float Bullet::RandomYAngle() const { return Random::Range(randomYMinAngle, randomYMaxAngle); }
float Bullet::RandomZAngle() const { return Random::Range(randomZMinAngle, randomZMaxAngle); }

// The body is looked up when the pooled copy is made rather than at its first shot, so that
// no shot allocates the reference's bookkeeping; Start only reads the rotation. The throw's
// callbacks are subscribed once for the bullet's life, not at every activation, and act only
// while it is active: the same effect without editing the lists at every shot.
void Bullet::OnCreate() {
  m_rigidBody = GetComponent<Rigidbody>();
  if (PlayerManager* pm = PlayerManager::instance) {
    pm->SwordThrowBegan.Add(this, &Bullet::DisableColliders);
    pm->SwordThrowEnded.Add(this, &Bullet::EnableColliders);
  }
}

void Bullet::Start() { rotation = transform().rotation(); }

void Bullet::OnEnable() {
  EnableColliders();
  canDamage = true;
  timer = 0;
  flightTime = 0;
  if (Rigidbody* body = m_rigidBody.get()) {
    body->SetVelocity(vec3::zero);
    body->SetAngularVelocity(vec3::zero);
  }
  transform().SetRotation(rotation);
}

void Bullet::OnDestroy() {
  // The pairs must match those added in OnCreate, or the manager would go on calling a destroyed
  // bullet.
  if (PlayerManager* pm = PlayerManager::instance) {
    pm->SwordThrowBegan.Remove(this, &Bullet::DisableColliders);
    pm->SwordThrowEnded.Remove(this, &Bullet::EnableColliders);
  }
}

void Bullet::EnableColliders() { SetCollidersEnabled(true); }
void Bullet::DisableColliders() {
  if (gameObject().activeInHierarchy()) SetCollidersEnabled(false);
}

void Bullet::SetCollidersEnabled(bool on) {
  for (const auto& c : gameObject().components())
    if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->SetEnabled(on);
}

void Bullet::Tick() {
  float dt = Time::deltaTime();
  // Only OnEnable resets flightTime, so a deflection does not extend the flight: with a limit of 6
  // s, a bullet hit at 5 s has 1 s left.
  flightTime += dt;
  if (flightTime >= maxFlightTime) {
    ReturnToPool("expired");
    return;
  }
  Rigidbody* body = m_rigidBody.get();
  if (body && body->speed() < minSpeed) {
    // The stall must be unbroken: 0.6 s slow, one fast tick and 0.6 s slow again does not reach a
    // limit of 1 s. Without a body only the flight limit applies.
    timer += dt;
    if (timer >= speedCheckTime) ReturnToPool("expired");
  } else {
    timer = 0;
  }
}

void Bullet::ReturnToPool(const char* why) {
  TraceEvent(why);
  gameObject().SetActive(false);
}

void Bullet::TraceEvent(const char* event) const {
  World& w = world();
  if (!w.trace().enabled()) return;
  w.trace().Emit("bullet", Json{{"id", gameObject().serial()},
                                {"event", event},
                                {"canDamage", canDamage},
                                {"position", ToJson(transform().position())}});
}

void Bullet::ShowSpark(const Vector3& at) {
  ObjectPooler* pooler = ObjectPooler::instance;
  if (!pooler) return;
  GameObject* spark = pooler->GetPooledObject(PoolId::DeflectionSparks);
  if (!spark) {
    Debug::LogWarningOnce("pool-exhausted:3", "projectiles",
                          "no free deflection spark in pool 3; deflections show none until one is free");
    return;
  }
  // Placed before it is activated, so the spark never shows at the spot of its previous use.
  spark->transform().SetPosition(at);
  spark->SetActive(true);
}

bool Bullet::SendToRandomBox() {
  std::vector<GameObject*> boxes = world().FindGameObjectsWithTag("Box");
  for (GameObject* box : boxes) {
    box->transform().SetParent(nullptr, true);
    box->AddComponent<AutoDestroy>()->waitTime = 3;
  }
  if (boxes.empty()) return false;
  // The upper bound is exclusive: with three boxes the index is 0, 1 or 2.
  GameObject* box = boxes[static_cast<size_t>(Random::Range(0, static_cast<int>(boxes.size())))];
  if (Rigidbody* body = m_rigidBody.get())
    body->SetVelocity((box->transform().position() - transform().position()) * deflectionMultiplier);
  return true;
}

void Bullet::OnCollisionBegin(const Collision& collision) {
  Rigidbody* body = m_rigidBody.get();
  GameObject* other = collision.gameObject;
  const Vector3 contact = collision.contacts.empty() ? transform().position() : collision.contacts[0].point;
  bool saber = other && other->CompareTag("Sword");
  if (saber) {
    // Cleared before the trace below, so a "deflected" record already shows canDamage as false.
    canDamage = false;
    ShowSpark(contact);
    VibratorClass::Vibrate(100);
  }
  TraceEvent(saber ? "deflected" : "wall");
  if (saber) SoundHub::Play(SoundId::Deflect, contact);
  if (body) body->SetVelocity(vec3::zero);

  // The tests run left to right: a bullet without GoToBox draws no random number here, and the
  // boxes are touched only when the draw of 0 or 1 gives 1. With no box in the world, control
  // falls through to the shooter.
  if (GoToBox && Random::Range(0, 2) == 1 && SendToRandomBox()) {
    TraceEvent("toBox");
    return;
  }
  if (!body) return;
  if (GameObject* shooter = initalPos.get()) {
    // The direction is measured from the struck object's position, not from the contact: a shooter
    // 4 units from it, with a multiplier of 5, gives a speed of 20.
    Vector3 hit = other ? other->transform().position() : contact;
    body->SetVelocity((shooter->transform().position() - hit) * deflectionMultiplier);
    return;
  }
  // Without a contact the normal opposes the bullet's forward, so the reflection is exactly
  // backwards.
  Vector3 normal = collision.contacts.empty() ? -transform().forward() : collision.contacts[0].normal;
  Vector3 d = Reflect(transform().forward(), normal);
  // The sum is not normalised, so the offsets change the speed as well: (0, 0, -1) with 0.3 added
  // in x, times 5, is about 5.2 units per second.
  body->SetVelocity(Vector3(d.x + RandomXAngle(), d.y + RandomYAngle(), d.z + RandomZAngle()) * deflectionMultiplier);
}

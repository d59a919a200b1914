/*
 * Turns one finger's touch into a drag, a seizure and a throw. TouchBegan opens the gesture,
 * FingerMovedOrRests updates the target that Tick eases the hand toward, and the TouchEnd without
 * arguments collects what is in range and throws it at once. forceActive and touchInitiated gate
 * these steps, and enemyObjectList holds the seized objects between ControlEnemy and ThrowAll. The
 * throw direction comes from m_latestSwipeType, which the input tracker sets separately from the
 * touches.
 */
#include "src/player/Hand.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/input/FingerDrag.h"
#include "src/input/InputSystem.h"
#include "src/input/UserInputTracker.h"
#include "src/player/VibratorClass.h"

using namespace engine;

Hand* Hand::instance = nullptr;
bool Hand::CanMove = true;

void Hand::Describe(Contract<Hand>& c) {
  c.Field("depthScale", &Hand::depthScale, {0.01, 100}, "", "multiplies the hand's depth when the finger's move is turned into world units");
  c.Field("m_force", &Hand::m_force, {0, 1000}, "", "throw strength: a thrown body's speed is up to this times the throw vector");
  c.Field("moveSpeed", &Hand::moveSpeed, {0, 10000}, "per second", "how fast the hand reaches the finger");
  c.Field("rotateSpeed", &Hand::rotateSpeed, {0, 1000}, "per second", "how fast the hand turns toward the finger's drag");
  c.Field("m_attackRange", &Hand::m_attackRange, {0, 1000}, "units", "reach: everything within it is seized when the finger lifts");
  c.Field("m_sideThrowDistance", &Hand::m_sideThrowDistance, {0, 100}, "units", "sideways part of a left or right throw");
  c.Field("minYThrowElevation", &Hand::minYThrowElevation, {-50, 50}, "units", "least random lift of a throw");
  c.Field("maxYThrowElevation", &Hand::maxYThrowElevation, {-50, 50}, "units", "greatest random lift of a throw");
  c.Field("offset", &Hand::offset, {-10, 10}, "units", "only z is used: added to the target's depth");
  c.Field("minX", &Hand::minX, {-50, 50}, "units", "leftmost local x of the hand");
  c.Field("maxX", &Hand::maxX, {-50, 50}, "units", "rightmost local x of the hand");
  c.Field("minZ", &Hand::minZ, {-50, 50}, "units", "lowest local height of the hand (named z, bounds y)");
  c.Field("maxZ", &Hand::maxZ, {-50, 50}, "units", "highest local height of the hand");
  c.Field("ZOffsetValue", &Hand::ZOffsetValue, {-50, 50}, "units", "the hand's distance ahead of the player");
  c.Field("minXRot", &Hand::minXRot, {-1, 1}, "", "least x of the turn's quaternion (tilt down)");
  c.Field("maxXRot", &Hand::maxXRot, {-1, 1}, "", "greatest x of the turn's quaternion (tilt up)");
}

void Hand::OnCreate() {
  // A second hand destroys its own object and leaves instance with the first. That object can
  // still get its enable and start calls, so OnEnable and Start test destroyPending and keep the
  // duplicate from subscribing.
  if (instance && instance != this) {
    Destroy(&gameObject());
    return;
  }
  instance = this;
}

void Hand::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the hand that stays.
  if (instance == this) instance = nullptr;
}

void Hand::OnEnable() {
  if (gameObject().destroyPending()) return;
  if (UserInputTracker* tracker = UserInputTracker::instance) {
    tracker->Subscribe(this);
    subscribedToTracker_ = true;
  }
}

void Hand::Start() {
  if (gameObject().destroyPending()) return;
  if (InputSystem* input = InputSystem::instance) {
    input->SuscribeBehaviour(this);
    subscribedToTouches_ = true;
  }
  targetPos = transform().localPosition();  // the space it moves in (its world position without a parent)
  currentZ = transform().position().z + ZOffsetValue;
  CanMove = true;
  m_renderer = GetComponent<MeshRenderer>();
}

void Hand::OnDisable() {
  // Seized objects are thrown before the hand goes quiet, since no later touch would release them.
  // The two flags limit the unsubscribing to what this hand really subscribed to.
  if (!enemyObjectList.empty()) ForcedThrow();
  touchInitiated = false;
  if (subscribedToTouches_ && InputSystem::instance) InputSystem::instance->UnsuscribeBehaviour(this);
  if (subscribedToTracker_ && UserInputTracker::instance) UserInputTracker::instance->Unsubscribe(this);
  subscribedToTouches_ = subscribedToTracker_ = false;
}

void Hand::Enable() {
  forceActive = true;
  if (MeshRenderer* r = m_renderer.get()) r->SetEnabled(true);
  TraceForce("on", 0);
}

void Hand::Disable() {
  forceActive = false;
  if (MeshRenderer* r = m_renderer.get()) r->SetEnabled(false);
  TraceForce("off", 0);
}

void Hand::TraceForce(const char* event, size_t count) {
  if (world().trace().enabled()) world().trace().Emit("force", Json{{"event", event}, {"count", count}});
}

void Hand::TouchBegan(const Touch& touch) {
  if (!forceActive) return;
  // The controls on the screen (FORCE, THROW) are pressed with the same finger.
  if (auto* ui = world().FindSystem<UiSystem>(); ui && ui->RaycastTopmost(touch.position)) return;
  Debug::Log("TOUCH INITIATED");
  touchInitiated = true;
  // Starting lastTouchLoc at the finger makes the first move count from here, so the hand does not
  // jump to the touch. Resetting targetPos below drops what is left of an earlier drag.
  initialTouchLoc = lastTouchLoc = touch.position;
  targetPos = transform().localPosition();
  startPos = {touch.position.x, touch.position.y, 0};
  ToggleForceParticle(true);
  RepositionForceParticle();
}

void Hand::FingerMovedOrRests(const Touch& touch) {
  if (forceActive && touchInitiated) {
    UpdateTargetPos(touch);
    RepositionForceParticle();
    lastTouchLoc = touch.position;
    Vector3 drag = Vector3(touch.position.x, touch.position.y, 0) - startPos;
    // Keeps the direction of the drag but limits its length to inputRange. A finger 30 pixels
    // right and 40 up has moved 50; clamped to 20 this becomes (12, 16).
    drag = ClampMagnitude(drag, inputRange);
    currentPos = startPos + drag;
    direction = {drag.x, drag.y};
  } else if (!forceActive && !enemyObjectList.empty()) {
    // Force mode went off with objects still seized, so they are thrown instead of being kept.
    ForcedThrow();
  }
}

void Hand::UpdateTargetPos(const Touch& touch) {
  // Only the step since lastTouchLoc is converted, which is why the caller updates lastTouchLoc
  // after this call. Without a result the old target stays.
  const std::optional<Vector3> moved = FingerMoveInParentSpace(transform(), lastTouchLoc, touch.position, depthScale);
  if (!moved) return;
  const Vector3 local = transform().localPosition();
  // The step is added to where the hand is now, not to the previous target, so a distance not yet
  // covered is not carried along.
  targetPos = {moved->x + local.x, moved->y + local.y, local.z + offset.z};
}

// The force gathers just ahead of the palm, where the hand reaches.
void Hand::RepositionForceParticle() {
  particleTargetPos = transform().TransformPoint({0, 0.2f, 0.45f});
  if (GameObject* fx = forceParticleObject.get()) fx->transform().SetPosition(particleTargetPos);
}

void Hand::ToggleForceParticle(bool toggle) {
  if (GameObject* fx = forceParticleObject.get()) fx->SetActive(toggle);
}

void Hand::TouchEnd() {
  if (!forceActive || !touchInitiated) return;
  // Objects are seized only now, at the lift, so what counts is the hand's position at the end of
  // the drag.
  ControlEnemiesInRange();
  controlTimer = 0;
  if (!enemyObjectList.empty()) {
    TraceForce("seize", enemyObjectList.size());
    switch (m_latestSwipeType) {
      case InputType::SwipeDown: ThrowAll(&Hand::GetForceFrontVector); break;
      case InputType::SwipeLeft: ThrowAll(&Hand::GetForceLeftVector); break;
      case InputType::SwipeRight: ThrowAll(&Hand::GetForceRightVector); break;
      case InputType::SwipeUp:
      // TapTap is also the initial value, so a lift before any reported gesture throws like an
      // upward swipe.
      case InputType::TapTap: ThrowAll(&Hand::GetForceBackVector); break;
    }
  }
  touchInitiated = false;
  ToggleForceParticle(false);
}

// Applies the finger's last step to the target; seizing and throwing belong to the overload
// without arguments.
void Hand::TouchEnd(const Touch& touch) {
  UpdateTargetPos(touch);
  lastTouchLoc = touch.position;
}

void Hand::ControlEnemiesInRange() {
  for (Collider* c : Physics::OverlapSphere(transform().position(), m_attackRange)) {
    GameObject& go = c->gameObject();
    // The hand's own collider may lie in the sphere, so its object is excluded before the tags are
    // tested.
    if (&go != &gameObject() && (go.CompareTag("Enemy") || go.CompareTag("Punch"))) ControlEnemy(&go);
  }
}

void Hand::ControlEnemy(GameObject* enemy) {
  // Overwritten by each seizure, so after the loop it holds the last object, from which ThrowAll
  // takes its vectors.
  LockedEnemy = enemy;
  enemyObjectList.emplace_back(enemy);
  if (enemy->CompareTag("Enemy")) {
    if (auto* e = enemy->GetComponent<EnemyBehaviour>()) {
      e->DisableNavmeshAgent();
      e->DisableShooting();
    }
  } else if (enemy->CompareTag("Punch")) {
    if (auto* body = enemy->GetComponent<Rigidbody>()) {
      body->SetVelocity(vec3::zero);
      // Throw sets a new velocity but no spin, so clearing it here lets the punch fly without its
      // old rotation.
      body->SetAngularVelocity(vec3::zero);
    }
  }
}

void Hand::ThrowAll(Vector3 (Hand::*vector)(GameObject*)) {
  TraceForce("throw", enemyObjectList.size());
  // Taken out first: a death that reaches back into the hand (disabling it) finds nothing to throw again.
  std::vector<Ref<GameObject>> seized;
  seized.swap(enemyObjectList);
  // The vector is computed anew for each entry but from LockedEnemy, not from the entry. The whole
  // group therefore flies roughly the same way, while each object gets its own random height. If
  // LockedEnemy is gone, the vector is zero.
  for (const Ref<GameObject>& entry : seized) Throw(entry.get(), (this->*vector)(LockedEnemy.get()));
  VibratorClass::Vibrate(100);
}

void Hand::Throw(GameObject* enemyToThrow, Vector3 throwDirection) {
  if (!enemyToThrow) return;
  if (auto* character = enemyToThrow->GetComponent<CharacterBehaviour>()) {
    // Set before KillCharacter so that whatever the death triggers already finds Force as the
    // cause.
    if (auto* e = dynamic_cast<EnemyBehaviour*>(character)) e->killCause = KillCause::Force;
    character->KillCharacter(m_force, throwDirection);
  }
  if (enemyToThrow->CompareTag("Punch"))
    if (auto* body = enemyToThrow->GetComponent<Rigidbody>()) body->SetVelocity(throwDirection * m_force);
}

// Uses the throw away from the hand whatever the last swipe was. Clearing touchInitiated makes the
// later lift of the same finger return early instead of seizing again.
void Hand::ForcedThrow() {
  controlTimer = 0;
  if (!enemyObjectList.empty()) ThrowAll(&Hand::GetForceBackVector);
  touchInitiated = false;
  ToggleForceParticle(false);
}

namespace {
void Show(const Ref<GameObject>& effect) {
  if (GameObject* fx = effect.get()) fx->SetActive(true);
}
}  // namespace

// The result is negative: limits of 1 and 3 give a value from -3 to -1. The back, left and right
// vectors subtract it, which turns it into a lift of 1 to 3 units.
float Hand::RandomYElevation() { return Random::Range(-minYThrowElevation, -maxYThrowElevation); }

Vector3 Hand::InHandSpace(const GameObject& object) const {
  const Vector3 p = object.transform().position();
  const Transform* parent = transform().parent();
  return parent ? parent->InverseTransformPoint(p) : p;
}

Vector3 Hand::ToWorld(const Vector3& v) const {
  const Transform* parent = transform().parent();
  return parent ? parent->TransformVector(v) : v;
}

Vector3 Hand::GetForceBackVector(GameObject* enemy) {
  if (!enemy) return vec3::zero;
  Show(pushParticleObject);
  // With the hand at (0, 1.5, 1.5), a draw of -2 puts the start at (0, -0.5, 1.5). An enemy at (0,
  // 1, 11.5) then gives (0, 1.5, 10), so a more distant enemy is thrown faster.
  const Vector3 from = transform().localPosition() + Vector3(0, RandomYElevation(), 0);
  return ToWorld(InHandSpace(*enemy) - from);
}

Vector3 Hand::GetForceFrontVector(GameObject* enemy) {
  if (!enemy) return vec3::zero;
  Show(pullParticleObject);
  const Vector3 to = transform().localPosition() + Vector3(0, RandomYElevation(), 0);
  return ToWorld(to - InHandSpace(*enemy));
}

Vector3 Hand::GetForceLeftVector(GameObject* enemy) {
  if (!enemy) return vec3::zero;
  Show(leftParticleObject);
  // The enemy's position plays no part here. A side distance of 6 and a draw of -2 give (-6, 2, 0)
  // in the parent's space, which ToWorld turns with the player.
  return ToWorld({-m_sideThrowDistance, -RandomYElevation(), 0});
}

Vector3 Hand::GetForceRightVector(GameObject* enemy) {
  if (!enemy) return vec3::zero;
  Show(rightParticleObject);
  return ToWorld({m_sideThrowDistance, -RandomYElevation(), 0});
}

void Hand::Tick() {
  if (!CanMove || !forceActive) return;
  // Unscaled time keeps the hand at full speed while the game's time scale is lowered, as the
  // force tutorial does.
  const float dt = Time::unscaledDeltaTime();
  controlTimer += dt;
  Transform& t = transform();
  // At a moveSpeed of 100, any frame of 0.01 s or longer reaches the target in one step. The box
  // is applied afterwards, so a target outside it leaves the hand at the edge.
  pos = Slerp(t.localPosition(), targetPos, mathf::Clamp01(dt * moveSpeed));
  pos.x = mathf::Clamp(pos.x, minX, maxX);
  pos.y = mathf::Clamp(pos.y, minZ, maxZ);
  // Replaces the interpolated depth, so the drag moves the hand only sideways and up or down.
  pos.z = ZOffsetValue;
  t.SetLocalPosition(pos);
  Quaternion target = LookRotation({direction.x, direction.y, 0}, vec3::up);
  // This bounds a quaternion component, not an angle. For a pure tilt about x it is the sine of
  // half the angle, so 0.3 allows about 35 degrees.
  target.x = mathf::Clamp(target.x, minXRot, maxXRot);
  t.SetLocalRotation(Lerp(t.localRotation(), target, rotateSpeed * dt));
}

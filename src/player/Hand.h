#pragma once
// The force hand. While force mode is on (Enable, from the player manager's ForceEnabledAction)
// it is shown and follows the finger within its box; when the finger lifts it seizes every
// enemy ("Enemy") and flying punch ("Punch") within m_attackRange of it and hurls them along the
// last swipe the input tracker reported: up away from the hand, down toward it, left or right
// sideways, a tap as the gesture before it. Enemies die through KillCharacter, punches get a
// velocity; every throw buzzes the phone for 100 ms.
//
// Space: the hand's pose, its box and targetPos are local to its parent (the player's rig).
// The camera position the follow reads, and the seized objects' positions the throw vectors are
// built from, are taken in that same space, and the vectors are turned into world space for the
// throw; for a hand without a parent all of this reads as world space.
//
// While the finger is down in force mode the force effect glows at the hand (particleTargetPos
// is a point just ahead of its palm); a touch that begins on an interface widget (the FORCE and
// THROW controls) is not the hand's and seizes nothing.
#include <vector>

#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "src/enemies/EnemyInterfaces.h"
#include "src/input/ITrackerInterface.h"
#include "src/input/InputBehaviour.h"
#include "src/input/InputType.h"

namespace engine {
class MeshRenderer;
}

class Hand : public InputBehaviour, public ICharacterInterface, public ITrackerInterface {
 public:
  static Hand* instance;

  float depthScale = 2;     // factor on the camera distance used to map the finger into the world
  float m_force = 10;       // throw strength: kill force and velocity factor
  float moveSpeed = 100;    // follow rate toward targetPos, per unscaled second (clamped to one step)
  float rotateSpeed = 10;   // turning rate, per unscaled second
  float m_attackRange = 20;  // units: radius within which objects are seized
  float m_sideThrowDistance = 6;  // units: sideways part of a left or right throw
  float m_timeToControl = 1.5f;   // not read
  float minYThrowElevation = 1, maxYThrowElevation = 3;  // units: range of the random lift of a throw
  float lerpSpeed = 0;                                     // not read

 private:
  engine::Vector2 initialTouchLoc{0, 0};  // pixels, where the current touch began
  engine::Vector2 lastTouchLoc{0, 0};     // pixels, the finger position already applied
  engine::Vector3 targetPos{0, 0, 0};     // local position the hand moves toward
  engine::RoutineHandle routineHandle;    // not used

 public:
  engine::Vector3 offset{0, 0, 0};  // only z is used: added to the target depth

 private:
  engine::Vector2 direction{0, 0};  // pixels: the clamped finger offset from the touch start
  engine::Vector3 startPos{0, 0, 0};
  engine::Vector3 currentPos{0, 0, 0};
  engine::Vector3 moveDirection{0, 0, 0};  // not used

 public:
  // The box of the hand's local position: x in [minX, maxX], y in [minZ, maxZ] (named z).
  float maxX = 1.2f, minX = -1.2f, minZ = 0.9f, maxZ = 2.6f;
  float currentZ = 0;        // own depth plus ZOffsetValue before the first frame; not read
  float ZOffsetValue = 1.5f;  // the hand's fixed local depth

 private:
  float inputRange = 20;  // pixels: the longest direction

 public:
  engine::Vector3 rotationOffset{0, 0, 0};  // not read
  // Clamp of the x component of the target rotation's quaternion.
  float minXRot = -0.3f, maxXRot = 0.3f;
  float minYrot = 0, maxYRot = 0;  // not read
  static bool CanMove;  // global gate of the hand's motion
  engine::Ref<engine::GameObject> LockedEnemy;  // the last object seized: throw vectors start from it
  engine::Vector3 HandOffset{0, 0, 0};          // not read
  InputType m_latestSwipeType = InputType::TapTap;

 private:
  std::vector<engine::Ref<engine::GameObject>> enemyObjectList;  // seized in the current throw
  float controlTimer = 0;  // seconds of force mode since the last throw; not compared
  bool forceActive = false;
  bool touchInitiated = false;

 public:
  engine::Ref<engine::GameObject> forceParticleObject;  // glows at the hand while the finger is down
  float maxDistanceFromEnemy = 0;                       // not read

 private:
  engine::Vector3 particleTargetPos{0, 0, 0};
  engine::Ref<engine::MeshRenderer> m_renderer;

 public:
  // Shown by a throw away from the hand, toward it, to the left and to the right.
  engine::Ref<engine::GameObject> pushParticleObject, pullParticleObject, leftParticleObject, rightParticleObject;

 private:
  float z = 0;                      // not read
  engine::Vector3 pos{0, 0, 0};     // the clamped local position of this frame
  bool _isAlive = false;            // nothing writes it

 public:
  // The authored values (tuning.json "Hand").
  static void Describe(engine::Contract<Hand>& c);

  // Force mode on: the hand is shown and listens. Off: hidden. Neither touches the component's
  // own enabled flag.
  void Enable();
  void Disable();
  bool ForceActive() const { return forceActive; }

  // ITrackerInterface: the last gesture the input tracker reported.
  void CompareAction(InputType type) override { m_latestSwipeType = type; }
  // ICharacterInterface: the hand is never killed.
  void Kill() override {}
  bool IsAlive() const override { return _isAlive; }
  void Attack() {}

  using InputBehaviour::TouchBegan;
  using InputBehaviour::TouchEnd;
  void TouchBegan(const engine::Touch& touch) override;
  void TouchStationary(const engine::Touch& touch) override { FingerMovedOrRests(touch); }
  void TouchesMoved(const engine::Touch& touch) override { FingerMovedOrRests(touch); }
  void TouchEnd() override;
  void TouchEnd(const engine::Touch& touch) override;

  void OnCreate() override;
  void OnEnable() override;
  void Start() override;
  void Tick() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct HandTestAccess;

  void FingerMovedOrRests(const engine::Touch& touch);
  void UpdateTargetPos(const engine::Touch& touch);
  void RepositionForceParticle();
  void ToggleForceParticle(bool toggle);
  void ControlEnemiesInRange();
  void ControlEnemy(engine::GameObject* enemy);
  void Throw(engine::GameObject* enemyToThrow, engine::Vector3 direction);
  void ForcedThrow();
  // Throws every seized object along vectors from `vector`, buzzes, and empties the list.
  void ThrowAll(engine::Vector3 (Hand::*vector)(engine::GameObject*));
  engine::Vector3 GetForceBackVector(engine::GameObject* enemy);
  engine::Vector3 GetForceFrontVector(engine::GameObject* enemy);
  engine::Vector3 GetForceLeftVector(engine::GameObject* enemy);
  engine::Vector3 GetForceRightVector(engine::GameObject* enemy);
  float RandomYElevation();
  // An object's position in the hand's parent space, and a vector of that space in world space.
  engine::Vector3 InHandSpace(const engine::GameObject& object) const;
  engine::Vector3 ToWorld(const engine::Vector3& v) const;
  void TraceForce(const char* event, size_t count);

  bool subscribedToTouches_ = false;
  bool subscribedToTracker_ = false;
};

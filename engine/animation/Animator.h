#pragma once
// Animator: plays an AnimatorController's states on its object and the transforms below it.
// Evaluated by the AnimationSystem after the frame's updates and routines, at speed × the
// frame's game time. While disabled it leaves every transform as it is.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

// The body description a humanoid animator retargets through; opaque to the engine, kept so
// that a ragdoll can take it away and give it back.
struct Avatar {
  std::string name;
};

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  std::shared_ptr<Avatar> avatar;
  float speed = 1;  // 0 freezes; negative counts as 0
  // false: disabling returns to the default state and the parameters to their defaults.
  bool keepStateOnDisable = false;

  void SetInteger(std::string_view parameter, int value);
  int GetInteger(std::string_view parameter) const;
  // A trigger stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view parameter);
  void ResetTrigger(std::string_view parameter);
  bool GetTrigger(std::string_view parameter) const {
    auto it = triggers_.find(parameter);
    return it != triggers_.end() && it->second;
  }

  // Switches to the state now, without a blend; false when there is no such state.
  bool Play(std::string_view stateName, float normalizedTime = 0);

  // The state playing (the destination while blending); empty before the first evaluation.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  bool IsInTransition() const { return next_ >= 0; }
  // Time in the current state over its clip's length (1 = one pass; keeps growing).
  float normalizedTime() const;

  // One evaluation of dt game seconds (the system calls this; speed is applied here).
  void Evaluate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Reset();
  void Bind();
  void Enter(int state, double time);
  bool Holds(const AnimatorTransition& t, int from, double fromTime) const;
  float Normalized(int state, double time) const;

  std::map<std::string, int, std::less<>> integers_;
  // Set or not, by name: a trigger once used keeps its entry, so setting it again allocates nothing.
  std::map<std::string, bool, std::less<>> triggers_;
  const AnimatorController* bound_ = nullptr;  // the controller the state indices refer to
  int current_ = -1;
  int next_ = -1;
  double time_ = 0, nextTime_ = 0;
  float blendElapsed_ = 0, blendDuration_ = 0;
  // Entries kept across frames (ClearPose) and made for every clip's paths when a controller is
  // bound, so playing, and entering a state for the first time, allocate nothing.
  Pose pose_, scratch_;
  PoseTargets targets_;
};

}  // namespace engine

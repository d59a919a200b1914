/*
 * Runs a state machine over a controller: Evaluate takes at most one transition, advances the play
 * times, samples the current state's clip, blends in the next one's while a transition lasts and
 * writes the result to the transforms. States are held as indices that mean something only for the
 * controller in bound_, so Evaluate, Play and the state queries compare it with the present
 * controller first. A next_ of -1 means no blend is running. Parameter values are kept here by
 * name, while the controller only supplies defaults, so they outlast a change of controller.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
const std::string kNoState;
}

void Animator::OnEnable() {
  world().System<AnimationSystem>().Register(this);
  // Bound now rather than at the first evaluation, a frame after a spawn: that frame then
  // allocates nothing. The same start over as Evaluate's.
  if (controller && controller.get() != bound_) {
    Bind();
    current_ = next_ = -1;
  }
}

void Animator::OnDisable() {
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Unregister(this);
  if (!keepStateOnDisable) Reset();
}

// Emptying integers_ brings the controller's defaults back, since GetInteger falls through to
// them. A current_ of -1 makes the next Evaluate enter the default state.
void Animator::Reset() {
  integers_.clear();
  for (auto& [name, set] : triggers_) set = false;
  current_ = next_ = -1;
  time_ = nextTime_ = 0;
}

// An unknown name only draws a warning; the value is stored all the same, so parameters may also
// be set before a controller is assigned.
void Animator::SetInteger(std::string_view parameter, int value) {
  if (controller && !controller->HasInteger(parameter))
    Debug::LogWarningOnce("animator.param." + std::string(parameter), "animation",
                          "Parameter '" + std::string(parameter) + "' does not exist in controller \"" +
                              controller->name + "\"");
  auto it = integers_.find(parameter);
  if (it == integers_.end()) integers_.emplace(std::string(parameter), value);
  else it->second = value;
}

int Animator::GetInteger(std::string_view parameter) const {
  auto it = integers_.find(parameter);
  if (it != integers_.end()) return it->second;
  return controller ? controller->IntegerDefault(parameter) : 0;
}

void Animator::SetTrigger(std::string_view parameter) {
  auto it = triggers_.find(parameter);
  if (it == triggers_.end()) triggers_.emplace(std::string(parameter), true);
  else it->second = true;
}

void Animator::ResetTrigger(std::string_view parameter) {
  auto it = triggers_.find(parameter);
  if (it != triggers_.end()) it->second = false;
}

// Needs a non-null controller. It leaves current_ and next_ alone, so the caller must reset them
// or enter a state, or they would index the previous controller's states.
void Animator::Bind() {
  bound_ = controller.get();
  for (const auto& state : controller->states())
    if (state.clip)
      for (const TransformCurve& c : state.clip->curves()) {
        pose_.try_emplace(c.path);
        scratch_.try_emplace(c.path);
        targets_.Reserve(c.path);
      }
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!controller) return false;
  int s = controller->FindState(stateName);
  DEFLECT_FAIL_ONCE_IF(s < 0, "animator.state." + std::string(stateName), "animation",
                       "Animator has no state \"" + std::string(stateName) + "\"", false);
  if (controller.get() != bound_) Bind();
  const auto& clip = controller->states()[static_cast<size_t>(s)].clip;
  // Starting a 4 s clip at 0.5 sets the time to 2 s; a state without a clip starts at 0.
  Enter(s, clip ? static_cast<double>(normalizedTime) * clip->length : 0.0);
  return true;
}

const std::string& Animator::currentStateName() const {
  int s = next_ >= 0 ? next_ : current_;
  if (!controller || controller.get() != bound_ || s < 0) return kNoState;
  return controller->states()[static_cast<size_t>(s)].name;
}

// Not wrapped for looping clips: 3 s into a 2 s clip gives 1.5.
float Animator::Normalized(int state, double time) const {
  const auto& clip = controller->states()[static_cast<size_t>(state)].clip;
  if (!clip || clip->length <= 0) return 1;  // nothing to wait for
  return static_cast<float>(time / clip->length);
}

float Animator::normalizedTime() const {
  if (!controller || controller.get() != bound_ || current_ < 0) return 0;
  return next_ >= 0 ? Normalized(next_, nextTime_) : Normalized(current_, time_);
}

// Also ends any blend under way. The arguments are copies, so passing next_ and nextTime_ works
// although next_ is cleared here.
void Animator::Enter(int state, double time) {
  current_ = state;
  time_ = time;
  next_ = -1;
}

bool Animator::Holds(const AnimatorTransition& t, int from, double fromTime) const {
  float exit = t.exitTime;
  // With neither conditions nor an exit time, the transition waits for one full pass.
  if (t.conditions.empty() && exit < 0) exit = 1;
  // Normalized time keeps growing, so an exit time of 0.5 holds from the first half pass onwards,
  // not once per loop. The small margin absorbs rounding.
  if (exit >= 0 && Normalized(from, fromTime) < exit - 1e-6f) return false;
  for (const AnimatorCondition& c : t.conditions) {
    if (c.mode == ConditionMode::Trigger) {
      // Only looked at here; Evaluate resets triggers once a transition is chosen, so one that
      // fails on another condition does not use them up.
      if (!GetTrigger(c.parameter)) return false;
      continue;
    }
    const int v = GetInteger(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEquals: ok = v != c.threshold; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Trigger: break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Evaluate(float dt) {
  if (!controller || controller->states().empty()) return;
  if (controller.get() != bound_) {  // a new controller starts over
    Bind();
    current_ = next_ = -1;
  }
  // The default state can be left again in this same evaluation if a transition already holds.
  if (current_ < 0) Enter(controller->DefaultStateIndex(), 0);

  // Transitions: any-state ones first, then the playing state's, in authored order; at most
  // one per evaluation. While blending, the destination is the state that decides.
  const int from = next_ >= 0 ? next_ : current_;
  const double fromTime = next_ >= 0 ? nextTime_ : time_;
  const AnimatorTransition* chosen = nullptr;
  int target = -1;
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    for (const AnimatorTransition& t : controller->transitions()) {
      const bool any = t.from.empty();
      if (any != (pass == 0)) continue;
      if (!any && controller->FindState(t.from) != from) continue;
      const int to = controller->FindState(t.to);
      // Without the self test, an any-state transition whose integer condition stays true would
      // restart its own target at every evaluation.
      if (to < 0 || (any && to == from && !t.canTransitionToSelf)) continue;
      if (!Holds(t, from, fromTime)) continue;
      chosen = &t;
      target = to;
      break;
    }
  }
  if (chosen) {
    for (const AnimatorCondition& c : chosen->conditions)
      if (c.mode == ConditionMode::Trigger) ResetTrigger(c.parameter);
    if (chosen->blendTime <= 0) {
      Enter(target, 0);
    } else {
      // Interrupting a blend from A to B with C drops A at once and blends from B, at the time B
      // had reached, to C.
      if (next_ >= 0) Enter(next_, nextTime_);
      next_ = target;
      nextTime_ = 0;
      blendElapsed_ = 0;
      blendDuration_ = chosen->blendTime;
    }
  }

  const float step = dt * std::max(0.0f, speed);
  const auto& states = controller->states();
  // The state being left keeps playing during the blend. State speeds scale the clip times but not
  // the blend: with dt 0.1, animator speed 2 and state speed 0.5, nextTime_ grows by 0.1 and
  // blendElapsed_ by 0.2.
  time_ += step * states[static_cast<size_t>(current_)].speed;
  if (next_ >= 0) {
    nextTime_ += step * states[static_cast<size_t>(next_)].speed;
    blendElapsed_ += step;
    // Done before sampling, so the frame that completes the blend samples the destination alone.
    if (blendElapsed_ >= blendDuration_) Enter(next_, nextTime_);
  }

  ClearPose(pose_);
  // A state without a clip leaves the pose empty; a blend out of it then starts from the
  // transforms' present values.
  if (const auto& clip = states[static_cast<size_t>(current_)].clip) clip->Sample(time_, pose_);
  if (next_ >= 0) {
    ClearPose(scratch_);
    if (const auto& clip = states[static_cast<size_t>(next_)].clip) clip->Sample(nextTime_, scratch_);
    BlendPose(transform(), pose_, scratch_, blendDuration_ > 0 ? blendElapsed_ / blendDuration_ : 1, targets_);
  }
  ApplyPose(transform(), pose_, targets_);
}

}  // namespace engine

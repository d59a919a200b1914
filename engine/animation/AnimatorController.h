#pragma once
// AnimatorController: an asset of states (a clip and a speed each) and the transitions between
// them, chosen by integer parameters and triggers. Shared by every animator that uses it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Json.h"

namespace engine {

enum class ConditionMode { Equals, NotEquals, Greater, Less, Trigger };

struct AnimatorCondition {
  ConditionMode mode = ConditionMode::Equals;
  std::string parameter;
  int threshold = 0;

  static AnimatorCondition Equals(std::string p, int v) { return {ConditionMode::Equals, std::move(p), v}; }
  static AnimatorCondition NotEquals(std::string p, int v) { return {ConditionMode::NotEquals, std::move(p), v}; }
  static AnimatorCondition Greater(std::string p, int v) { return {ConditionMode::Greater, std::move(p), v}; }
  static AnimatorCondition Less(std::string p, int v) { return {ConditionMode::Less, std::move(p), v}; }
  static AnimatorCondition Trigger(std::string p) { return {ConditionMode::Trigger, std::move(p), 0}; }
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  float blendTime = 0;  // seconds of animator time to cross-fade over
  // Also waits until the source state's normalized time reaches this; < 0 does not wait.
  // A transition without conditions always waits (for 1, the clip's end, unless set).
  float exitTime = -1;
  // Only for any-state transitions: may restart the state it is already in.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be empty: the state poses nothing
  float speed = 1;
};

class AnimatorController {
 public:
  std::string name;

  // The first state added is the default one unless defaultState names another.
  AnimatorState& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed = 1);
  AnimatorTransition& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                                    float blendTime = 0);
  AnimatorTransition& AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                            float blendTime = 0);
  void AddInteger(std::string parameter, int defaultValue = 0) { integers_[std::move(parameter)] = defaultValue; }
  void AddTrigger(std::string parameter) { triggers_.insert(std::move(parameter)); }

  std::string defaultState;

  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  // Index of a state, or -1.
  int FindState(std::string_view stateName) const;
  int DefaultStateIndex() const;
  bool HasInteger(std::string_view p) const { return integers_.find(p) != integers_.end(); }
  bool HasTrigger(std::string_view p) const { return triggers_.find(p) != triggers_.end(); }
  int IntegerDefault(std::string_view p) const;

  // From JSON (schema in docs/animation.md). Clips are inline objects, names of entries of the
  // file's "clips", or data file names ending in ".json" read through resources (may be null).
  // Null with a reason when malformed.
  static std::shared_ptr<AnimatorController> FromJson(const Json& j, std::string* error = nullptr,
                                                      class Resources* resources = nullptr);
  // Loads a data asset through the current world's resources; logs once and returns null
  // when it is missing or malformed.
  static std::shared_ptr<AnimatorController> Load(std::string_view dataName);

 private:
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::map<std::string, int, std::less<>> integers_;
  std::set<std::string, std::less<>> triggers_;
};

}  // namespace engine

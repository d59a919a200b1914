/*
 * Builds the graph of states, transitions and parameters that an Animator plays, call by call or
 * from JSON, and answers lookups by name. States are addressed by their index in states_, and a
 * transition with an empty from applies to any state. FromJson reads clips before states and
 * states before transitions, because each refers to names in the part before it. Load fetches the
 * JSON through the current World's resources and hands it on to FromJson.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace engine {

AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed) {
  states_.push_back(AnimatorState{std::move(stateName), std::move(clip), speed});
  return states_.back();
}

// The returned reference lets the caller set what has no argument here, such as exitTime and
// canTransitionToSelf.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions, float blendTime) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.blendTime = blendTime;
  transitions_.push_back(std::move(t));
  return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to, std::vector<AnimatorCondition> conditions,
                                                              float blendTime) {
  return AddTransition("", std::move(to), std::move(conditions), blendTime);
}

// Linear search; of several states with one name the first is found. -1 means there is none.
int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == stateName) return static_cast<int>(i);
  return -1;
}

// -1 only when there are no states. An unknown default name falls back to the first state, which
// matters for controllers built in code, since FromJson rejects such a name.
int AnimatorController::DefaultStateIndex() const {
  if (states_.empty()) return -1;
  int i = defaultState.empty() ? 0 : FindState(defaultState);
  return i < 0 ? 0 : i;
}

int AnimatorController::IntegerDefault(std::string_view p) const {
  auto it = integers_.find(p);
  return it == integers_.end() ? 0 : it->second;
}

namespace {

// Leaves m untouched on failure. Trigger is not accepted as a mode, because trigger conditions
// have their own JSON form.
bool ParseMode(const std::string& s, ConditionMode& m) {
  static const std::pair<const char*, ConditionMode> kModes[] = {
      {"equals", ConditionMode::Equals}, {"notEquals", ConditionMode::NotEquals},
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less}};
  for (const auto& [name, mode] : kModes)
    if (s == name) {
      m = mode;
      return true;
    }
  return false;
}

}  // namespace

// The first error ends the parse with null, and the partly built controller is dropped. resources
// may be null; then states can only use inline clips or those under "clips".
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, std::string* error,
                                                                 Resources* resources) {
  auto fail = [error](std::string why) -> std::shared_ptr<AnimatorController> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!j.is_object()) return fail("a controller is an object");
  auto c = std::make_shared<AnimatorController>();
  c->name = j.value("name", std::string());

  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) return fail("\"parameters\" is an object of integer defaults");
    for (auto it = j["parameters"].begin(); it != j["parameters"].end(); ++it) {
      if (!it.value().is_number_integer()) return fail("parameter \"" + it.key() + "\" is not an integer");
      c->AddInteger(it.key(), it.value().get<int>());
    }
  }
  for (const Json& t : j.value("triggers", Json::array())) {
    if (!t.is_string()) return fail("\"triggers\" is an array of names");
    c->AddTrigger(t.get<std::string>());
  }

  // Lives only during the parse. States that name the same entry share one clip object.
  std::map<std::string, std::shared_ptr<AnimationClip>> named;
  if (j.contains("clips")) {
    if (!j["clips"].is_object()) return fail("\"clips\" is an object of clips by name");
    for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
      std::string why;
      auto clip = AnimationClip::FromJson(it.value(), &why);
      if (!clip) return fail(why);
      // The key fills in a missing clip name, but states refer to the clip by its key even when it
      // has a name of its own.
      if (clip->name.empty()) clip->name = it.key();
      named[it.key()] = clip;
    }
  }

  const Json states = j.value("states", Json::array());
  if (!states.is_array() || states.empty()) return fail("\"states\" is a non-empty array");
  for (const Json& s : states) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return fail("a state needs a \"name\"");
    std::shared_ptr<AnimationClip> clip;
    const std::string stateName = s["name"].get<std::string>();
    if (s.contains("clip")) {
      const Json& cj = s["clip"];
      if (cj.is_object()) {
        std::string why;
        clip = AnimationClip::FromJson(cj, &why);
        if (!clip) return fail(why);
      } else if (cj.is_string()) {
        const std::string ref = cj.get<std::string>();
        // Entries under "clips" are tried first, so one keyed "walk.json" hides a file of that
        // name.
        if (auto it = named.find(ref); it != named.end()) {
          clip = it->second;
        } else if (resources && ref.ends_with(".json")) {
          DataError de;
          const Json* file = resources->LoadJson(ref, &de);
          if (!file) return fail(de.text());
          std::string why;
          clip = AnimationClip::FromJson(*file, &why);
          if (!clip) return fail(ref + ": " + why);
        } else {
          return fail("state \"" + stateName + "\": no clip named \"" + ref + "\"");
        }
      } else {
        return fail("state \"" + stateName + "\": \"clip\" is an object or a name");
      }
    }
    // A state without "clip" is accepted: it poses nothing, and its normalized time reads 1 from
    // the start.
    c->AddState(stateName, clip, s.value("speed", 1.0f));
  }
  c->defaultState = j.value("defaultState", std::string());
  if (!c->defaultState.empty() && c->FindState(c->defaultState) < 0)
    return fail("defaultState \"" + c->defaultState + "\" is not a state");

  for (const Json& t : j.value("transitions", Json::array())) {
    if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) return fail("a transition needs \"to\"");
    AnimatorTransition tr;
    tr.from = t.value("from", std::string());
    // A missing "from" and "*" both end up empty, which marks an any-state transition.
    if (tr.from == "*") tr.from.clear();
    tr.to = t["to"].get<std::string>();
    // Both ends are checked here because Evaluate passes over transitions with unknown names
    // without any message.
    if (c->FindState(tr.to) < 0) return fail("transition to unknown state \"" + tr.to + "\"");
    if (!tr.from.empty() && c->FindState(tr.from) < 0) return fail("transition from unknown state \"" + tr.from + "\"");
    tr.blendTime = t.value("blend", 0.0f);
    // A negative value means no exit time; Holds turns it into 1 when there are no conditions
    // either.
    tr.exitTime = t.value("exitTime", -1.0f);
    tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
    for (const Json& cond : t.value("conditions", Json::array())) {
      if (!cond.is_object()) return fail("a condition is an object");
      if (cond.contains("trigger")) {
        if (!cond["trigger"].is_string()) return fail("a trigger condition names its trigger");
        const std::string trig = cond["trigger"].get<std::string>();
        // Using a trigger in a condition declares it, so listing it under "triggers" is optional.
        c->AddTrigger(trig);
        tr.conditions.push_back(AnimatorCondition::Trigger(trig));
        continue;
      }
      AnimatorCondition ac;
      ac.parameter = cond.value("parameter", std::string());
      if (ac.parameter.empty() || !ParseMode(cond.value("mode", std::string("equals")), ac.mode) ||
          !cond.contains("value") || !cond["value"].is_number_integer())
        return fail("a condition is {\"parameter\", \"mode\": equals|notEquals|greater|less, \"value\": int} or "
                    "{\"trigger\"}");
      ac.threshold = cond["value"].get<int>();
      // An undeclared parameter is added with default 0 so that SetInteger accepts it without a
      // warning. The test keeps a default declared under "parameters" from being overwritten.
      if (!c->HasInteger(ac.parameter)) c->AddInteger(ac.parameter, 0);
      tr.conditions.push_back(ac);
    }
    c->transitions_.push_back(std::move(tr));
  }
  return c;
}

// Returns null without a message when there is no current World; a failed load or parse is
// reported under the data name. Nothing is cached here, so each successful call builds a new
// controller.
std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view dataName) {
  World* w = World::Current();
  if (!w) return nullptr;
  DataError de;
  const Json* j = w->resources().LoadJson(dataName, &de);
  DEFLECT_FAIL_ONCE_IF(!j, "animator." + std::string(dataName), "animation", de.text(), nullptr);
  std::string why;
  // Passing the resources lets states name clip files, and why is filled in only on failure.
  auto c = FromJson(*j, &why, &w->resources());
  if (!c) Debug::LogWarningOnce("animator." + std::string(dataName), "animation", std::string(dataName) + ": " + why);
  return c;
}

}  // namespace engine

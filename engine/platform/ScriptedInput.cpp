/*
 * Turns a script of JSON lines into input events. Parse makes each non-blank line a frame length,
 * the recording header or a ScriptAction, then sorts the actions. During play, OnInputSample first
 * lets Continue advance the gestures held in active_, then hands newly due actions to Begin; both
 * queue events on the world's InputState. byFrame() decides, for the sort and the due test alike,
 * whether frame numbers or times count. next_ only moves forward through the actions during play,
 * so it depends on that order.
 */
#include "engine/platform/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/DataContract.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/WidgetLocator.h"

namespace engine {

namespace {

// An action line holds exactly one of these. A new action needs an entry here, its own branch in
// ParseLine and a mention in the "no action" message; without a branch it would be parsed as a
// click.
constexpr std::string_view kActionKeys[] = {"touch",   "swipe", "tap",   "key", "click",
                                            "keydown", "keyup", "hover", "app"};

// Throws the reason a line is wrong; caught per line in Parse.
struct Bad {
  std::string why;
};

// The fallback covers an absent field only: one that is present with a wrong type throws even when
// it is optional.
double Number(const Json& obj, const char* field, bool required, double fallback = 0) {
  auto it = obj.find(field);
  if (it == obj.end()) {
    if (required) throw Bad{std::string("missing \"") + field + "\""};
    return fallback;
  }
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw Bad{std::string("\"") + field + "\" must be a number"};
  return it->get<double>();
}

Vector2 Point(const Json& v, const std::string& what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw Bad{"\"" + what + "\" must be [x, y]"};
  return {v[0].get<float>(), v[1].get<float>()};
}

// Makes a misspelt optional field, such as "hodl" for "hold", an error instead of a silently used
// default. The text in where ends the message and says which object was meant.
void OnlyFields(const Json& obj, std::initializer_list<std::string_view> allowed, const std::string& where) {
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      throw Bad{"unknown field " + DescribeJsonValue(it.key()) + where};
}

// Fills in only what the action uses. For {"t":1.5,"tap":[100,200],"finger":1} that is t 1.5, kind
// Tap, position (100, 200) and finger 1; the line and frame are set by Parse.
ScriptAction ParseLine(const Json& obj) {
  if (!obj.is_object()) throw Bad{"expected a JSON object"};
  ScriptAction a;
  a.t = Number(obj, "t", true);
  if (a.t < 0) throw Bad{"\"t\" must not be negative"};

  // The loop goes on after the first match so that a line with both "tap" and "key" is refused
  // rather than half played.
  std::string_view actionKey;
  for (std::string_view k : kActionKeys)
    if (obj.contains(k)) {
      if (!actionKey.empty())
        throw Bad{"more than one action (\"" + std::string(actionKey) + "\" and \"" + std::string(k) + "\")"};
      actionKey = k;
    }
  if (actionKey.empty())
    throw Bad{"no action (expected one of touch, swipe, tap, key, click, keydown, keyup, hover, app)"};
  const Json& v = obj[std::string(actionKey)];

  if (actionKey == "touch") {
    a.kind = ScriptAction::Kind::Touch;
    OnlyFields(obj, {"t", "touch", "x", "y", "finger"}, "");
    if (!v.is_string()) throw Bad{"\"touch\" must be began, moved, ended or cancelled"};
    const std::string e = v.get<std::string>();
    if (e == "began") a.touch = ScriptAction::TouchEvent::Began;
    else if (e == "moved") a.touch = ScriptAction::TouchEvent::Moved;
    else if (e == "ended") a.touch = ScriptAction::TouchEvent::Ended;
    else if (e == "cancelled") a.touch = ScriptAction::TouchEvent::Cancelled;
    else throw Bad{"\"touch\" must be began, moved, ended or cancelled, not " + DescribeJsonValue(e)};
    // A cancel may carry a position but needs none; Begin does not pass it on.
    bool needsPosition = a.touch != ScriptAction::TouchEvent::Cancelled;
    a.position = {static_cast<float>(Number(obj, "x", needsPosition)), static_cast<float>(Number(obj, "y", needsPosition))};
  } else if (actionKey == "swipe") {
    a.kind = ScriptAction::Kind::Swipe;
    OnlyFields(obj, {"t", "swipe", "finger"}, "");
    if (!v.is_object()) throw Bad{"\"swipe\" must be an object with from, to and duration"};
    OnlyFields(v, {"from", "to", "duration"}, " in \"swipe\"");
    if (!v.contains("from")) throw Bad{"missing \"from\" in \"swipe\""};
    if (!v.contains("to")) throw Bad{"missing \"to\" in \"swipe\""};
    a.position = Point(v["from"], "from");
    a.to = Point(v["to"], "to");
    a.duration = static_cast<float>(Number(v, "duration", true));
    // Checked after narrowing to float, so a tiny duration that rounds to 0 is refused too.
    // Continue divides by this value.
    if (!(a.duration > 0)) throw Bad{"\"duration\" must be more than 0"};
  } else if (actionKey == "tap") {
    a.kind = ScriptAction::Kind::Tap;
    OnlyFields(obj, {"t", "tap", "finger"}, "");
    a.position = Point(v, "tap");
  } else if (actionKey == "key") {
    a.kind = ScriptAction::Kind::Key;
    OnlyFields(obj, {"t", "key", "hold"}, "");
    if (!v.is_string()) throw Bad{"\"key\" must be a key name"};
    a.key = KeyFromName(v.get<std::string>());
    if (a.key == Key::None) throw Bad{"unknown key " + DescribeJsonValue(v)};
    // Without "hold" this is 0, and the key is released at the next sample.
    a.hold = static_cast<float>(Number(obj, "hold", false));
    if (a.hold < 0) throw Bad{"\"hold\" must not be negative"};
  } else if (actionKey == "keydown" || actionKey == "keyup") {
    a.kind = actionKey == "keydown" ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp;
    OnlyFields(obj, {"t", actionKey}, "");
    if (!v.is_string()) throw Bad{"\"" + std::string(actionKey) + "\" must be a key name"};
    a.key = KeyFromName(v.get<std::string>());
    if (a.key == Key::None) throw Bad{"unknown key " + DescribeJsonValue(v)};
  } else if (actionKey == "hover") {
    a.kind = ScriptAction::Kind::Hover;
    OnlyFields(obj, {"t", "hover"}, "");
    a.position = Point(v, "hover");
  } else if (actionKey == "app") {
    a.kind = ScriptAction::Kind::Resume;
    OnlyFields(obj, {"t", "app"}, "");
    if (v != "resumed") throw Bad{"\"app\" must be \"resumed\""};
  } else {
    a.kind = ScriptAction::Kind::Click;
    OnlyFields(obj, {"t", "click"}, "");
    if (!v.is_string() || v.get<std::string>().empty()) throw Bad{"\"click\" must be an object name"};
    a.object = v.get<std::string>();
  }

  // Only touch, swipe and tap can still have this field here; the other branches have refused it
  // through OnlyFields. An unsigned number too large for int64_t turns negative in the conversion
  // and so fails the range test.
  if (auto it = obj.find("finger"); it != obj.end()) {
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1000)
      throw Bad{"\"finger\" must be a whole number from 0"};
    a.finger = it->get<int>();
  }
  return a;
}

// {"dt": seconds}: the real length of the next recorded frame.
double ParseFrameLine(const Json& obj) {
  // Parse looks for "dt" before anything else, so a line mixing it with an action ends up here and
  // is refused. A length of 0 is allowed.
  OnlyFields(obj, {"dt"}, " (a frame line holds only \"dt\")");
  const double dt = Number(obj, "dt", true);
  if (dt < 0) throw Bad{"\"dt\" must not be negative"};
  return dt;
}

// Both bounds are inclusive. A number written as 3.0 is refused, because the parser stores it as
// floating point.
int WholeInRange(const Json& v, int lo, int hi, const std::string& what) {
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
    throw Bad{what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)};
  return v.get<int>();
}

// {"recording": {"seed": N, "screen": [w, h], "prefs": {...}, "version": "..."}}
ScriptRecording ParseRecordingLine(const Json& obj) {
  OnlyFields(obj, {"recording"}, "");
  const Json& r = obj["recording"];
  if (!r.is_object()) throw Bad{"\"recording\" must be an object with seed, screen and prefs"};
  OnlyFields(r, {"seed", "screen", "prefs", "version"}, " in \"recording\"");
  for (const char* required : {"seed", "screen", "prefs"})
    if (!r.contains(required)) throw Bad{std::string("missing \"") + required + "\" in \"recording\""};
  ScriptRecording rec;
  const Json& seed = r["seed"];
  // The parser stores non-negative whole numbers as unsigned, so this one test refuses negatives,
  // fractions and text while letting the full 64-bit range through.
  if (!seed.is_number_unsigned()) throw Bad{"\"seed\" must be a whole number from 0 to 18446744073709551615"};
  rec.seed = seed.get<uint64_t>();
  const Json& screen = r["screen"];
  if (!screen.is_array() || screen.size() != 2) throw Bad{"\"screen\" must be [width, height]"};
  rec.screenWidth = WholeInRange(screen[0], 1, 16384, "\"screen\" width");
  rec.screenHeight = WholeInRange(screen[1], 1, 16384, "\"screen\" height");
  const Json& prefs = r["prefs"];
  if (!prefs.is_object()) throw Bad{"\"prefs\" must be an object of whole numbers"};
  for (auto it = prefs.begin(); it != prefs.end(); ++it)
    rec.prefs.emplace_back(it.key(), WholeInRange(it.value(), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max(), "preference " + DescribeJsonValue(it.key())));
  // Optional, since InputRecorder leaves it out when it is empty.
  if (auto v = r.find("version"); v != r.end()) {
    if (!v->is_string()) throw Bad{"\"version\" must be text"};
    rec.version = v->get<std::string>();
  }
  return rec;
}

}  // namespace

// Stops at the first bad line and returns no partial script; error may be null. Blank lines are
// counted, so that reported line numbers match the text.
std::optional<InputScript> InputScript::Parse(std::string_view text, ScriptError* error) {
  InputScript script;
  int lineNo = 0;
  size_t pos = 0;
  // The last line leaves pos at size + 1, which ends the loop. Text ending in a newline gives one
  // more empty line, skipped as blank, and empty text gives an empty script.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;  // blank lines are allowed
    JsonSyntaxError syntax;
    std::optional<Json> obj = ParseJson(line, &syntax);
    if (!obj) {
      if (error) *error = {lineNo, "not valid JSON (column " + std::to_string(syntax.column) + ": " + syntax.why + ")"};
      return std::nullopt;
    }
    try {
      if (obj->is_object() && obj->contains("dt")) {
        script.frameTimes.push_back(ParseFrameLine(*obj));
      } else if (obj->is_object() && obj->contains("recording")) {
        if (script.recording) throw Bad{"a second \"recording\" line"};
        script.recording = ParseRecordingLine(*obj);
      } else {
        ScriptAction a = ParseLine(*obj);
        a.line = lineNo;
        // The number of "dt" lines read so far: an action after the second one gets frame 2, one
        // before the first gets 0. InputRecorder writes a frame's "dt" line ahead of its events,
        // which ties them to that frame.
        a.frame = static_cast<int>(script.frameTimes.size());
        script.actions.push_back(std::move(a));
      }
    } catch (const Bad& b) {
      if (error) *error = {lineNo, b.why};
      return std::nullopt;
    }
  }
  // Stable, so that actions with an equal key keep their order in the file: a "began" and a
  // "moved" at the same time must not swap.
  if (script.byFrame())
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  else
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.t < b.t; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, ScriptError* error) {
  std::string why;
  std::optional<std::string> text = ReadTextFile(path, kMaxScriptBytes, &why);
  if (!text) {
    if (error) *error = {0, why};
    return std::nullopt;
  }
  return Parse(*text, error);
}

// Frame numbers count from this call, whereas the times of a timed script are compared with the
// world's unscaled time as it stands.
void ScriptedInput::Play(InputScript script) {
  script_ = std::move(script);
  startFrame_ = world_.clock().frameCount;
  next_ = 0;
  active_.clear();
}

void ScriptedInput::OnInputSample() {
  const double now = world_.clock().unscaledTime;
  // What began on earlier frames moves on first, so a new action on the same finger queues
  // after it. Finished ones are dropped in one pass: many may end on the same frame.
  size_t kept = 0;
  // If the second of three ends, the third moves into slot 1 and the resize leaves two. The kept
  // != i test avoids moving an element onto itself, which could empty its strings.
  for (size_t i = 0; i < active_.size(); ++i) {
    if (!Continue(active_[i], now)) continue;
    if (kept != i) active_[kept] = std::move(active_[i]);
    ++kept;
  }
  active_.resize(kept);
  const int frame = world_.clock().frameCount - startFrame_;
  // The tolerance keeps an action from slipping a frame when the summed frame times fall just
  // short of its t. Several actions may be due at one sample; they begin in list order.
  auto due = [&](const ScriptAction& a) { return script_.byFrame() ? a.frame <= frame : a.t <= now + kTimeEpsilon; };
  while (next_ < script_.actions.size() && due(script_.actions[next_])) Begin(script_.actions[next_++], now);
}

// Single events are queued and done with. Swipe, tap, key and click also go into active_, whose
// release comes from Continue at a later sample at the earliest, because OnInputSample runs
// Continue before Begin.
void ScriptedInput::Begin(const ScriptAction& a, double now) {
  InputState& in = world_.input();
  switch (a.kind) {
    case ScriptAction::Kind::Touch:
      switch (a.touch) {
        case ScriptAction::TouchEvent::Began: in.QueueFingerDown(a.finger, a.position); break;
        case ScriptAction::TouchEvent::Moved: in.QueueFingerMove(a.finger, a.position); break;
        case ScriptAction::TouchEvent::Ended: in.QueueFingerUp(a.finger, a.position); break;
        case ScriptAction::TouchEvent::Cancelled: in.QueueFingerCancel(a.finger); break;
      }
      return;
    case ScriptAction::Kind::Swipe:
    case ScriptAction::Kind::Tap:
      in.QueueFingerDown(a.finger, a.position);
      // Timed from the sample that starts it, not from a.t, so a swipe that begins late still
      // takes its full duration.
      active_.push_back({a, now});
      return;
    case ScriptAction::Kind::Key:
      in.QueueKeyDown(a.key);
      active_.push_back({a, now});
      return;
    case ScriptAction::Kind::KeyDown: in.QueueKeyDown(a.key); return;
    case ScriptAction::Kind::KeyUp: in.QueueKeyUp(a.key); return;
    case ScriptAction::Kind::Hover: in.SetPointerPosition(a.position); return;
    case ScriptAction::Kind::Resume: in.QueueApplicationResume(); return;
    case ScriptAction::Kind::Click: {
      // Looked up when the click is due, so it hits the widget where it is at that moment. A
      // missing locator or widget is logged and the script goes on.
      const WidgetLocator* locator = world_.GetService<WidgetLocator>();
      std::optional<Vector2> centre = locator ? locator->ScreenCenterOf(a.object) : std::nullopt;
      if (!centre) {
        Debug::LogError("input", "click at line " + std::to_string(a.line) + ": no widget on object " +
                                     DescribeJsonValue(a.object) + "; skipped");
        return;
      }
      // Stored as a tap because Continue has no case for Click. The release then uses the centre
      // found here, even if the widget moves in between.
      ScriptAction tap = a;
      tap.kind = ScriptAction::Kind::Tap;
      tap.position = *centre;
      in.QueueFingerDown(tap.finger, tap.position);
      active_.push_back({std::move(tap), now});
      return;
    }
  }
}

// Queues the next event of a held action and returns whether it stays in active_; on false,
// OnInputSample drops it.
bool ScriptedInput::Continue(const Active& active, double now) {
  const ScriptAction& a = active.action;
  InputState& in = world_.input();
  const double elapsed = now - active.started;
  switch (a.kind) {
    case ScriptAction::Kind::Tap:
      in.QueueFingerUp(a.finger, a.position);
      return false;
    case ScriptAction::Kind::Swipe: {
      // Tested before the interpolation, so the finger lifts exactly at the target. If one frame
      // outlasts the whole swipe, there is a down and an up with no move between.
      if (elapsed >= a.duration - kTimeEpsilon) {
        in.QueueFingerUp(a.finger, a.to);
        return false;
      }
      // Halfway through a swipe of 0.5 s from (100, 200) to (300, 200), elapsed is 0.25, k is 0.5
      // and the finger moves to (200, 200).
      float k = static_cast<float>(elapsed / a.duration);
      in.QueueFingerMove(a.finger, a.position + (a.to - a.position) * k);
      return true;
    }
    case ScriptAction::Kind::Key:
      if (elapsed >= a.hold - kTimeEpsilon) {
        in.QueueKeyUp(a.key);
        return false;
      }
      return true;
    // Begin puts no other kind into active_.
    default: return false;
  }
}

}  // namespace engine

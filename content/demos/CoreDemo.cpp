// The core demo: a short timeline of routines, delayed calls and time scale changes that
// narrates itself in the log, plus an echo of touches and keys. Ten real seconds long at
// the default frame time, so `deflect --headless` shows all of it.
#include <cstdio>
#include <string>

#include "content/demos/Demos.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"

namespace content {

namespace {

using namespace engine;

// Formats with two decimals, so 2.5 becomes "2.50". The director uses it for times and, through
// Point, for touch coordinates.
std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}

// Made mid-frame by the director; its delayed call must never run because it is destroyed first.
class DoomedProp : public Component {
 public:
  void Start() override {
    Debug::Log("core demo: prop started before its first frame");
    // Set for 1 s of game time, while Co_Timeline destroys the prop after 0.5 s, so the call is
    // still pending when the object goes.
    Invoke(&DoomedProp::Explode, 1.0f, "Explode");
  }
  void OnDestroy() override { Debug::Log("core demo: prop destroyed; its delayed call is dropped"); }

 private:
  void Explode() { Debug::Log("core demo: this line never appears"); }
};

// A routine that deactivation stops.
class Blinker : public Component {
 public:
  // Starting the routine here rather than in Start means a reactivated object would blink again,
  // counting from 1.
  void OnEnable() override { StartRoutine(Co_Blink()); }

 private:
  // The loop has no exit; it ends only when the routine is stopped from outside, as Co_Timeline
  // does by deactivating the object.
  Routine Co_Blink() {
    for (int i = 1;; ++i) {
      co_await WaitForSeconds(0.5f);
      Debug::Log("core demo: blink " + std::to_string(i));
    }
  }
};

class DemoDirector : public Component {
 public:
  // The heartbeat runs on game time: two real seconds apart at scale 1, four at 0.5.
  void Start() override {
    // The default of 0 makes the first run log as run 1; the stored count then grows by one with
    // each start.
    int runs = PlayerPrefs::GetInt("CoreDemoRuns", 0) + 1;
    PlayerPrefs::SetInt("CoreDemoRuns", runs);
    Debug::Log("core demo: started (run " + std::to_string(runs) + ")");
    StartRoutine(Co_Timeline());
    Invoke(&DemoDirector::Announce, 1.0f, "Announce");
    InvokeRepeating(&DemoDirector::Heartbeat, 2.0f, 2.0f, "Heartbeat");
  }

  void Tick() override {
    for (const Touch& t : world().input().touches()) {
      if (t.phase == TouchPhase::Began)
        Debug::Log("core demo: finger " + std::to_string(t.fingerId) + " down at " + Point(t.position));
      else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
        Debug::Log("core demo: finger " + std::to_string(t.fingerId) + " up at " + Point(t.position));
    }
    // Starts at 1, so the key with value 0 is never polled; Key::Count is only the bound.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
      if (Input::GetKeyDown(static_cast<Key>(k)))
        Debug::Log("core demo: key " + std::string(KeyName(static_cast<Key>(k))) + " pressed");
  }

  Ref<GameObject> blinker;

 private:
  static std::string Point(Vector2 p) {
    std::string out = "(";
    out += Seconds(p.x);
    out += ", ";
    out += Seconds(p.y);
    return out + ")";
  }

  void Announce() { Debug::Log("core demo: delayed call after 1 s of game time at " + Seconds(Time::time())); }
  void Heartbeat() {
    Debug::Log("core demo: heartbeat at game " + Seconds(Time::time()) + " s, real " + Seconds(Time::unscaledTime()) +
               " s");
  }

  // Starting at scale 1, the steps take 2 + 1 + 0.5 + 0.5 + 1.5 = 5.5 game seconds, but about 2 +
  // 2 + 1 + 1.33 = 6.3 real ones.
  Routine Co_Timeline() {
    co_await WaitForSeconds(2.0f);
    Debug::Log("core demo: slowing time to 0.5");
    Time::SetTimeScale(0.5f);
    // Read after the scale change, so the difference covers only the slowed second and comes out
    // near 2.
    double realBefore = Time::unscaledTime();
    co_await WaitForSeconds(1.0f);
    Debug::Log("core demo: one game second took " + Seconds(Time::unscaledTime() - realBefore) + " real seconds");

    if (GameObject* b = blinker.get()) {
      b->SetActive(false);
      Debug::Log("core demo: blinker deactivated; its routine stops");
    }
    // Counts real time, so the game clock moves only half a second here.
    co_await WaitRealtime(1.0f);
    Debug::Log("core demo: one real second waited at time scale 0.5; speeding up to 1.5");
    Time::SetTimeScale(1.5f);

    GameObject* prop = world().CreateObject("DoomedProp");
    prop->AddComponent<DoomedProp>();
    co_await WaitForSeconds(0.5f);
    Destroy(prop);
    co_await NextFrame();

    // Runs past the moment the prop's call was due, so a call that survived would show in the log.
    co_await WaitForSeconds(1.5f);
    Time::SetTimeScale(1.0f);
    Debug::Log("core demo: time scale back to 1; timeline done at game " + Seconds(Time::time()) + " s");
  }
};

}  // namespace

void BuildCoreDemo(engine::World& world) {
  GameObject* director = world.CreateObject("CoreDemo");
  auto* d = director->AddComponent<DemoDirector>();
  GameObject* blinker = world.CreateObject("Blinker");
  blinker->AddComponent<Blinker>();
  // Set after the director is added, which is early enough: the timeline first reads it three game
  // seconds in.
  d->blinker = Ref<GameObject>(blinker);
}

}  // namespace content

/*
 * Pins the order in which a world calls its components and systems, within a frame and around
 * creation, activation and destruction. Probes and recording systems push a line such as "a.tick"
 * to the log of the running test, and the tests compare the complete list, so an extra call fails
 * as surely as a missing one. Most tests clear the log after setup to drop the create and enable
 * lines. The frame time given to TestWorld decides whether a frame contains a physics step: 0.02
 * gives one in the first frame, 0.005 gives none in the first two.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Points at the current fixture's log and is null outside a test. The components write through it
// unchecked, so a Probe can only be used in a LifecycleTest.
std::vector<std::string>* g_log = nullptr;

struct Probe : Component {
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  std::string tag;
  void OnCreate() override { g_log->push_back(tag + ".create"); }
  void OnEnable() override { g_log->push_back(tag + ".enable"); }
  void Start() override { g_log->push_back(tag + ".start"); }
  void PhysicsTick() override { g_log->push_back(tag + ".physics"); }
  void Tick() override { g_log->push_back(tag + ".tick"); }
  void LateTick() override { g_log->push_back(tag + ".late"); }
  void OnDisable() override { g_log->push_back(tag + ".disable"); }
  void OnDestroy() override { g_log->push_back(tag + ".destroy"); }
};

struct Spawner : Component {
  // Without this flag each frame would add another object named "late".
  bool spawned = false;
  void Tick() override {
    if (spawned) return;
    spawned = true;
    auto* go = world().CreateObject("late");
    go->AddComponent<Probe>("late");
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // The world is a local of the test body, so it is gone before this runs, and anything its
  // components log on the way out still has a log to go to.
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
};

TEST_F(LifecycleTest, FrameOrderAndStartBeforeFirstTick) {
  test::TestWorld tw(0.02f);
  auto* go = tw->CreateObject("a");
  go->AddComponent<Probe>("a");
  tw.Step();
  std::vector<std::string> want{"a.create", "a.enable", "a.start", "a.physics", "a.tick", "a.late"};
  EXPECT_EQ(log, want);
}

// Started inside a Tick, a routine runs to its first wait at once and resumes on the next
// frame, between that frame's Tick and LateTick; a call delayed by 0 from a Tick runs there
// too, never in the frame that asked for it.
TEST_F(LifecycleTest, RoutinesAndDelayedCallsResumeAfterTickBeforeLateTickOfTheNextFrame) {
  struct Starter : Probe {
    Starter() : Probe("s") {}
    bool started = false;
    void Tick() override {
      // Logs "s.tick" before the routine starts, so the list below shows that "routine.begin" came
      // from inside this Tick.
      Probe::Tick();
      if (started) return;
      // Set before the work so that the second frame's Tick asks for nothing more and its list
      // holds just the resumed calls.
      started = true;
      StartRoutine(Steps());
      Invoke(&Starter::Delayed, 0);
    }
    void Delayed() { g_log->push_back("delayed"); }
    Routine Steps() {
      g_log->push_back("routine.begin");
      co_await NextFrame();
      g_log->push_back("routine.resumed");
    }
  };
  test::TestWorld tw(0.005f);  // no physics step in these two frames
  tw->CreateObject("s")->AddComponent<Starter>();
  // Drops "s.create" and "s.enable", which were logged when the component was added.
  log.clear();
  tw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"s.start", "s.tick", "routine.begin", "s.late"}));
  log.clear();
  tw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"s.tick", "routine.resumed", "delayed", "s.late"}));
}

// Records the system phases it runs in, under its name.
template <int kOrder>
struct PhaseRecorder : WorldSystem {
  explicit PhaseRecorder(World&) {}
  // A static of a class template exists once per kOrder, so the three aliases below have separate
  // names. Two aliases with the same order value would be one type and share a name.
  static inline const char* name = "";
  int order() const override { return kOrder; }
  void OnInputSample() override { g_log->push_back(std::string(name) + ".input"); }
  void OnPhysicsStep(float) override { g_log->push_back(std::string(name) + ".step"); }
  void OnAfterUpdate(float) override { g_log->push_back(std::string(name) + ".update"); }
  void OnRender() override { g_log->push_back(std::string(name) + ".render"); }
};
using EarlySystem = PhaseRecorder<system_order::kPhysics>;
using MiddleSystem = PhaseRecorder<system_order::kNavigation>;
using LateSystem = PhaseRecorder<system_order::kRender>;

struct MakesMiddleSystem : Component {
  void Tick() override { world().System<MiddleSystem>(); }
};

// Systems run by their system_order entry whatever order they were made in, between the
// components' phases; one made during a phase takes its place from the next phase on.
TEST_F(LifecycleTest, SystemsRunInTheirTableOrderBetweenComponentPhases) {
  // The names are set before the systems are made, as they are read at the time of each call.
  EarlySystem::name = "early";
  MiddleSystem::name = "middle";
  LateSystem::name = "late";
  test::TestWorld tw(0.02f);
  // Made late first and early second, so running systems in creation order would give a different
  // list and fail.
  tw->System<LateSystem>();
  tw->System<EarlySystem>();
  auto* go = tw->CreateObject("a");
  go->AddComponent<Probe>("a");
  go->AddComponent<MakesMiddleSystem>();
  log.clear();
  tw.Step();
  // The middle system is made in Tick, after the input and step phases have passed, so its first
  // line is "middle.update". There it already stands between early and late.
  const std::vector<std::string> want{
      "early.input",  "late.input",                      // input sample
      "a.start",                                         // pending Starts
      "a.physics",    "early.step",    "late.step",      // one physics step
      "a.tick",                                          // Tick (makes the middle system)
      "early.update", "middle.update", "late.update",    // after update
      "a.late",                                          // LateTick
      "early.render", "middle.render", "late.render"};   // render
  EXPECT_EQ(log, want);
}

TEST_F(LifecycleTest, BuildScopeRunsEveryCreateBeforeAnyEnable) {
  test::TestWorld tw;
  {
    // Holds back OnCreate and OnEnable until the scope ends, which is why the log is still empty
    // inside the braces and is compared after them. Without a scope, a's enable would come before
    // b's create.
    World::BuildScope scope(tw.world());
    auto* a = tw->CreateObject("a");
    a->AddComponent<Probe>("a");
    auto* b = tw->CreateObject("b", &a->transform());
    b->AddComponent<Probe>("b");
    EXPECT_TRUE(log.empty());
  }
  std::vector<std::string> want{"a.create", "b.create", "a.enable", "b.enable"};
  EXPECT_EQ(log, want);
}

TEST_F(LifecycleTest, ObjectMadeMidFrameStartsNextFrameBeforeItsTick) {
  test::TestWorld tw(0.005f);  // no physics step in the first frames
  auto* go = tw->CreateObject("spawner");
  go->AddComponent<Spawner>();
  tw.Step();
  // An object made in Tick gets create and enable at once, but no start, tick or late tick in that
  // frame, even though LateTick had yet to run.
  EXPECT_EQ(log, (std::vector<std::string>{"late.create", "late.enable"}));
  log.clear();
  tw.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"late.start", "late.tick", "late.late"}));
}

TEST_F(LifecycleTest, DeactivationCascadesAndDestroyIsDeferred) {
  test::TestWorld tw(0.005f);
  auto* parent = tw->CreateObject("parent");
  parent->AddComponent<Probe>("p");
  auto* child = tw->CreateObject("child", &parent->transform());
  child->AddComponent<Probe>("c");
  tw.Step();
  log.clear();
  // The change takes effect inside the call, without a step, and goes from parent to child.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(log, (std::vector<std::string>{"p.disable", "c.disable"}));
  log.clear();
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p.enable", "c.enable"}));
  Ref<GameObject> ref(child);
  log.clear();
  // Destroying the parent takes the child with it. Both still tick in the coming step, and then
  // every disable comes before the first destroy.
  tw->Destroy(parent);
  EXPECT_TRUE(ref);  // still exists until the end of the frame
  tw.Step();
  EXPECT_FALSE(ref);
  // The frame ran first, then the destruction.
  std::vector<std::string> want{"p.tick", "c.tick", "p.late", "c.late", "p.disable", "c.disable", "p.destroy", "c.destroy"};
  EXPECT_EQ(log, want);
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivation) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("pooled");
  // The object is inactive before the component is added, so neither OnCreate nor OnEnable runs
  // until the activation below.
  go->SetActive(false);
  go->AddComponent<Probe>("x");
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"x.create", "x.enable"}));
}

TEST_F(LifecycleTest, QueriesNewestFirstAndTagsInCreationOrder) {
  test::TestWorld tw;
  auto* a = tw->CreateObject("a");
  auto* pa = a->AddComponent<Probe>();
  auto* b = tw->CreateObject("b");
  auto* pb = b->AddComponent<Probe>();
  a->SetTag("Enemy");
  b->SetTag("Enemy");
  auto found = tw->FindObjectsOfType<Probe>();
  ASSERT_EQ(found.size(), 2u);
  // The two queries run in opposite directions: by type the newer pb comes first, by tag the older
  // a does. Code that takes the first result depends on this.
  EXPECT_EQ(found[0], pb);
  EXPECT_EQ(found[1], pa);
  auto tagged = tw->FindGameObjectsWithTag("Enemy");
  ASSERT_EQ(tagged.size(), 2u);
  EXPECT_EQ(tagged[0], a);
  b->SetActive(false);
  // An inactive object is left out of the tag search though it keeps its tag.
  EXPECT_EQ(tw->FindGameObjectsWithTag("Enemy").size(), 1u);
}

TEST_F(LifecycleTest, ApplicationResumeReachesComponentsOfActiveObjectsOnly) {
  struct Resumable : Component {
    int resumes = 0;
    void OnApplicationResume() override { ++resumes; }
  };
  test::TestWorld tw;
  auto* on = tw->CreateObject("on")->AddComponent<Resumable>();
  auto* disabled = tw->CreateObject("disabled")->AddComponent<Resumable>();
  // This switches off the component and leaves its object active, whereas inactive below has its
  // whole object switched off. The notice depends on the object alone.
  disabled->SetEnabled(false);
  GameObject* inactive = tw->CreateObject("inactive");
  auto* off = inactive->AddComponent<Resumable>();
  inactive->SetActive(false);
  tw->ApplicationResumed();
  EXPECT_EQ(on->resumes, 1);
  EXPECT_EQ(disabled->resumes, 1);  // like pause notices, it reaches disabled components too
  EXPECT_EQ(off->resumes, 0);
}

}  // namespace

/*
 * Checks how an Action keeps its handler list while handlers run, and when a Ref goes empty after
 * its component is destroyed. Handlers append their id to g_calls, so one string records both who
 * ran and in what order, and it is cleared between checks. Destruction takes effect in tw.Step(),
 * so both tests step before they look for it.
 */
#include <gtest/gtest.h>

#include "engine/core/Action.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::string g_calls;

struct Listener : Component {
  char id = '?';
  Action<>* action = nullptr;
  void Hit() { g_calls += id; }
  void HitAndUnsubscribe() {
    g_calls += id;
    action->Remove(this, &Listener::HitAndUnsubscribe);
  }
};

TEST(Action, SnapshotOrderLastOccurrenceRemovalAndDestroyedOwners) {
  test::TestWorld tw;
  auto* a = tw->CreateObject("a")->AddComponent<Listener>();
  auto* b = tw->CreateObject("b")->AddComponent<Listener>();
  a->id = 'a';
  b->id = 'b';
  Action<> act;
  a->action = b->action = &act;
  g_calls.clear();
  act.Invoke();  // empty: nothing
  act.Add(a, &Listener::Hit);
  act.Add(b, &Listener::HitAndUnsubscribe);
  act.Add(a, &Listener::Hit);
  act.Invoke();
  EXPECT_EQ(g_calls, "aba");  // b removed itself, but the snapshot still ran a
  g_calls.clear();
  act.Invoke();
  EXPECT_EQ(g_calls, "aa");
  act.Remove(a, &Listener::Hit);
  // The list was [a, a]; one Remove takes out one entry, not both.
  EXPECT_EQ(act.Count(), 1u);
  // Removal takes the last occurrence: [a, b, a] leaves [a, b], not [b, a].
  Action<> three;
  three.Add(a, &Listener::Hit);
  three.Add(b, &Listener::Hit);
  three.Add(a, &Listener::Hit);
  three.Remove(a, &Listener::Hit);
  g_calls.clear();
  three.Invoke();
  EXPECT_EQ(g_calls, "ab");
  // act still holds one entry for a. Once the step has destroyed its owner, Invoke must pass over
  // that entry.
  tw->Destroy(&a->gameObject());
  tw.Step();
  g_calls.clear();
  act.Invoke();
  EXPECT_EQ(g_calls, "");
}

TEST(Ref, EmptyAfterDestructionAtEndOfFrame) {
  test::TestWorld tw;
  auto* go = tw->CreateObject("x");
  auto* l = go->AddComponent<Listener>();
  Ref<Listener> r(l);
  Ref<Component> base = r;
  tw->Destroy(l);
  EXPECT_TRUE(r);
  tw.Step();
  EXPECT_FALSE(r);
  EXPECT_FALSE(base);
  // Destroying a component leaves its object in the world.
  EXPECT_NE(tw->Find("x"), nullptr);
}

}  // namespace

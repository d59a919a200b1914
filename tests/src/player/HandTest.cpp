#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/input/InputSystem.h"
#include "src/input/UserInputTracker.h"
#include "src/player/Hand.h"
#include "tests/support/TestWorld.h"

using namespace engine;

struct HandTestAccess {
  static void Seize(Hand& h, GameObject* go) { h.ControlEnemy(go); }
  static bool TouchInitiated(const Hand& h) { return h.touchInitiated; }
  static Vector2 Direction(const Hand& h) { return h.direction; }
};

namespace {

// What the hand did to one enemy, kept outside it: a thrown enemy dies.
struct Throwing {
  int grabs = 0, shootingStopped = 0, throws = 0;
  float force = 0;
  Vector3 direction{0};
  Vector3 handAt{0};  // the hand's local position when it threw
};

class Seizable : public EnemyBehaviour {
 public:
  Throwing* record = nullptr;
  void DisableNavmeshAgent() override { ++record->grabs; }
  void DisableShooting() override { ++record->shootingStopped; }
  void KillCharacter(float Force, Vector3 ForceDirection) override {
    ++record->throws;
    record->force = Force;
    record->direction = ForceDirection;
    record->handAt = Hand::instance->transform().localPosition();
  }
};

// The touch reader and the tracker, a camera, and the hand under a player who has walked 40
// units down the lane: the throw vectors must not care where the player stands.
struct ForceHand : ::testing::Test {
  test::TestWorld tw{0.02};
  Hand* hand = nullptr;
  GameObject* player = nullptr;
  std::deque<Throwing> records;

  void SetUp() override {
    GameObject* managers = tw->CreateObject("Managers");
    managers->AddComponent<InputSystem>();
    managers->AddComponent<UserInputTracker>();
    player = tw->CreateObject("Player");
    player->transform().SetPosition({0, 0, 40});
    GameObject* cam = tw->CreateObject("MainCamera", &player->transform());
    cam->SetTag("MainCamera");
    cam->transform().SetLocalPosition({0, 3, -5});
    cam->AddComponent<Camera>()->fieldOfView = 50;
    GameObject* h = tw->CreateObject("Hand", &player->transform());
    h->transform().SetLocalPosition({0, 1.7f, 1.5f});
    h->AddComponent<MeshRenderer>()->SetEnabled(false);
    hand = h->AddComponent<Hand>();
    hand->minYThrowElevation = hand->maxYThrowElevation = 2;  // a lift of exactly 2
    for (auto [name, field] : {std::pair{"Push", &Hand::pushParticleObject}, std::pair{"Pull", &Hand::pullParticleObject},
                               std::pair{"Left", &Hand::leftParticleObject}, std::pair{"Right", &Hand::rightParticleObject}}) {
      GameObject* fx = tw->CreateObject(name, &h->transform());
      fx->SetActive(false);
      hand->*field = fx;
    }
    tw.Step();
  }

  std::pair<GameObject*, const Throwing*> Enemy(Vector3 worldAt, const char* tag = "Enemy") {
    GameObject* go = tw->CreateObject("Runner");
    go->SetTag(tag);
    go->transform().SetPosition(worldAt);
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* e = go->AddComponent<Seizable>();
    e->record = &records.emplace_back();
    return {go, e->record};
  }
  // A finger down at from, dragged to to, lifted there.
  void Swipe(Vector2 from, Vector2 to) {
    tw.TouchBegan(from);
    tw.Step();
    tw.TouchMoved(to);
    tw.Step();
    tw.TouchEnded(to);
    tw.Step();
  }
  void Tap(Vector2 at) {
    tw.TouchBegan(at);
    tw.Step();
    tw.TouchEnded(at);
    tw.Step();
  }
  GameObject* Effect(const std::string& name) {
    for (Transform* t : hand->transform().children())
      if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
  }
  bool Shown(const char* effect) { return Effect(effect)->activeSelf(); }
  // The throws of the hand at `from` (local) at an enemy at e (world), lifted by 2.
  Vector3 Back(const Vector3& from, const Vector3& e) { return e - player->transform().TransformPoint(from - Vector3(0, 2, 0)); }
};

TEST_F(ForceHand, WithForceModeOffTouchesNeverSeize) {
  auto [enemy, record] = Enemy({0, 1, 44});
  Swipe({540, 800}, {540, 1100});
  Tap({540, 900});
  EXPECT_EQ(record->grabs, 0);
  EXPECT_EQ(record->throws, 0);
  EXPECT_TRUE(tw.Events("vibrate").empty());
  EXPECT_FALSE(hand->GetComponent<MeshRenderer>()->enabled());
}

// The last swipe picks the vector and its effect: up away from the hand, down toward it,
// sideways along m_sideThrowDistance; each lifted by the random elevation.
TEST_F(ForceHand, TheFinishingSwipePicksTheThrow) {
  struct Case {
    const char* name;
    Vector2 to;
    const char* effect;
  };
  const Case cases[] = {{"up", {540, 1100}, "Push"},
                        {"down", {540, 500}, "Pull"},
                        {"left", {240, 800}, "Left"},
                        {"right", {840, 800}, "Right"}};
  hand->Enable();
  EXPECT_TRUE(hand->GetComponent<MeshRenderer>()->enabled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [enemy, record] = Enemy({1, 1, 45});
    const Vector3 e = enemy->transform().position();
    Swipe({540, 800}, c.to);
    ASSERT_EQ(record->throws, 1);
    EXPECT_EQ(record->grabs, 1);
    EXPECT_EQ(record->shootingStopped, 1);
    EXPECT_FLOAT_EQ(record->force, hand->m_force);
    const Vector3 back = Back(record->handAt, e);
    const Vector3 expected = std::string(c.name) == "up"     ? back
                             : std::string(c.name) == "down" ? -back
                             : std::string(c.name) == "left" ? Vector3(-hand->m_sideThrowDistance, 2, 0)
                                                             : Vector3(hand->m_sideThrowDistance, 2, 0);
    EXPECT_TRUE(Equal(record->direction, expected));
    EXPECT_TRUE(Shown(c.effect));
    Effect(c.effect)->SetActive(false);
    EXPECT_FALSE(HandTestAccess::TouchInitiated(*hand));
    Destroy(enemy);
    tw.Step();
  }
  EXPECT_EQ(tw.Events("vibrate").size(), 4u);
  const auto force = tw.Events("force");
  ASSERT_EQ(force.size(), 9u);  // on, then seize and throw four times
  EXPECT_EQ(force[1]["event"], "seize");
  EXPECT_EQ(force[2]["event"], "throw");
  EXPECT_EQ(force[2]["count"], 1);
}

// A tap keeps the gesture reported before it: the back vector when nothing was reported yet.
TEST_F(ForceHand, ATapThrowsAlongTheGestureBeforeIt) {
  hand->Enable();
  auto [first, firstRecord] = Enemy({0, 1, 44});
  Tap({540, 900});
  ASSERT_EQ(firstRecord->throws, 1);
  EXPECT_TRUE(Equal(firstRecord->direction, Back(firstRecord->handAt, first->transform().position())));
  Swipe({540, 800}, {240, 800});  // left, at nothing
  auto [second, secondRecord] = Enemy({0, 1, 44});
  Tap({540, 900});
  EXPECT_TRUE(Equal(secondRecord->direction, Vector3(-hand->m_sideThrowDistance, 2, 0)));
}

// Everything in range is thrown along vectors from the one seized last (the later collider).
TEST_F(ForceHand, EveryoneFliesAlongTheVectorOfTheLastSeized) {
  hand->Enable();
  auto [near, nearRecord] = Enemy({-2, 1, 44});
  auto [last, lastRecord] = Enemy({3, 1, 50});
  auto [far, farRecord] = Enemy({0, 1, 40 + 1.5f + hand->m_attackRange + 2});
  Swipe({540, 800}, {540, 1100});
  EXPECT_EQ(farRecord->grabs, 0);
  ASSERT_EQ(nearRecord->throws, 1);
  ASSERT_EQ(lastRecord->throws, 1);
  EXPECT_EQ(hand->LockedEnemy.get(), last);
  const Vector3 fromLast = Back(lastRecord->handAt, last->transform().position());
  EXPECT_TRUE(Equal(nearRecord->direction, fromLast));
  EXPECT_TRUE(Equal(lastRecord->direction, fromLast));
  EXPECT_EQ(tw.Events("vibrate").size(), 1u);
}

// Nothing in range: the end of the touch only resets the state.
TEST_F(ForceHand, NothingInRangeOnlyResets) {
  hand->Enable();
  Enemy({0, 1, 40 + 1.5f + hand->m_attackRange + 2});
  Swipe({540, 800}, {540, 1100});
  EXPECT_TRUE(tw.Events("vibrate").empty());
  EXPECT_FALSE(HandTestAccess::TouchInitiated(*hand));
  EXPECT_FALSE(Shown("Push"));
}

// A punch is stopped when seized and flies at m_force times the vector.
TEST_F(ForceHand, APunchIsFrozenThenThrown) {
  hand->Enable();
  GameObject* bullet = tw->CreateObject("Bullet");
  bullet->SetTag("Punch");
  bullet->transform().SetPosition({0, 1.5f, 50});
  bullet->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* body = bullet->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, -30});
  body->SetAngularVelocity({1, 2, 3});
  tw.TouchBegan({540, 800});
  tw.Step();
  tw.TouchMoved({540, 1100});
  tw.Step();
  const Vector3 from = hand->transform().localPosition();
  tw.TouchEnded({540, 1100});
  tw.Step();  // physics first, then the throw: the bullet has not moved since
  EXPECT_TRUE(Equal(body->velocity(), hand->m_force * Back(from, bullet->transform().position())));
  EXPECT_TRUE(Equal(body->angularVelocity(), Vector3(0)));
}

// Disabling the component with seized enemies throws them back first.
TEST_F(ForceHand, DisablingThrowsWhatIsHeld) {
  auto [enemy, record] = Enemy({0, 1, 44});
  HandTestAccess::Seize(*hand, enemy);
  const Vector3 from = hand->transform().localPosition();
  hand->SetEnabled(false);
  ASSERT_EQ(record->throws, 1);
  EXPECT_TRUE(Equal(record->direction, Back(from, enemy->transform().position())));
  EXPECT_EQ(tw.Events("vibrate").size(), 1u);
}

// The drag turns the hand as if it were at most 20 pixels long; the hand never leaves its box;
// with no drag yet it turns to the identity.
TEST_F(ForceHand, FollowsWithinItsBoxAndTurnsByTheClampedDrag) {
  hand->Enable();
  hand->transform().SetLocalRotation(Euler(0, 40, 0));
  tw.Step(40);
  EXPECT_LT(Angle(hand->transform().localRotation(), quat::identity), 0.01f);
  tw.TouchBegan({540, 800});
  tw.Step();
  for (int i = 1; i <= 10; ++i) {
    tw.TouchMoved({540 + 10.0f * i, 800 + 200.0f * i});
    tw.Step();
  }
  const Vector2 d = HandTestAccess::Direction(*hand);
  EXPECT_NEAR(Magnitude(d), 20, 1e-3f);
  const Vector3 p = hand->transform().localPosition();
  EXPECT_FLOAT_EQ(p.y, hand->maxZ);
  EXPECT_FLOAT_EQ(p.z, hand->ZOffsetValue);
  EXPECT_LE(p.x, hand->maxX);
  tw.Step(30);
  // Nearly straight up, which tips the hand back: its x is held at minXRot.
  Quaternion target = LookRotation({d.x, d.y, 0});
  ASSERT_LT(target.x, hand->minXRot);
  target.x = hand->minXRot;
  EXPECT_LT(Angle(hand->transform().localRotation(), Normalize(target)), 0.5f);
}

// A touch that begins on a widget (the FORCE control itself) is not the hand's.
TEST_F(ForceHand, ATouchOnAWidgetSeizesNothing) {
  Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
  ui::CreateImage(tw.world(), "Button", &canvas->transform(), {200, 200}, Color::White());
  tw.Step();
  hand->Enable();
  auto [enemy, record] = Enemy({0, 1, 44});
  Swipe({540, 960}, {540, 1100});
  EXPECT_EQ(record->throws, 0);
  Swipe({540, 300}, {540, 600});
  EXPECT_EQ(record->throws, 1);
}

}  // namespace

/*
 * Drives a player character through touches, frames, kills and a win, and checks what reaches the
 * fakes that stand in for its movement, animation and weapons. The fixture wires the fakes and
 * runs one frame, so each of its tests begins with start-up done and the character still paused;
 * tests that need walking lift the pause first. Touches set the direction, but moves happen in
 * frames, so a test has to step the world before it looks for them. Two tests at the end use the
 * real move controller and animation component without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "src/game/GameManager.h"
#include "src/input/InputSystem.h"
#include "src/player/MoveController.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/player/PlayerCharacter.h"
#include "src/presentation/CameraFollow.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records the directions it is given; may shove its object somewhere first.
struct FakeController : Component, ICharacterControllerInterface {
  // Gains one entry per call, so its size counts the walking frames and its last entry is the
  // latest direction.
  std::vector<Vector3> moves;
  Vector3 shoveTo{0, 0, 0};
  bool shove = false;
  float Speed() const override { return 0; }
  void SetSpeed(float) override {}
  float Gravity() const override { return 0; }
  void SetGravity(float) override {}
  void Move(Vector3 d) override {
    moves.push_back(d);
    // Puts the object at shoveTo during the move itself, so the character has a position outside
    // its rectangle to correct afterwards.
    if (shove) transform().SetPosition(shoveTo);
  }
};

struct FakeAnimator : Component, IAnimatorInterface {
  std::vector<AnimState> states;
  engine::Animator* Animator() const override { return nullptr; }
  void SelectAnimState(AnimState s) override { states.push_back(s); }
  // Boss states leave no record, so states holds nothing but the player's kind.
  void SelectAnimState(SaberBossAnimState) override {}
};

// Both weapons write into one shared log under their object names, which shows the order of calls
// across weapons. The log pointer must be set before the first call.
struct FakeWeapon : Weapon {
  std::vector<std::string>* log = nullptr;
  void Attack() override { log->push_back(name() + ".Attack"); }
  void Reload() override { log->push_back(name() + ".Reload"); }
  void Disable() override { log->push_back(name() + ".Disable"); }
};

Touch At(float x, float y) {
  Touch t;
  t.position = {x, y};
  return t;
}

struct Player : ::testing::Test {
  test::TestWorld tw;
  GameManager* gm = nullptr;
  PlayerCharacter* pc = nullptr;
  FakeController* controller = nullptr;
  FakeAnimator* animator = nullptr;
  std::vector<std::string> weaponLog;

  void SetUp() override {
    GameObject* managers = tw->CreateObject("GameManager");
    gm = managers->AddComponent<GameManager>();
    managers->AddComponent<InputSystem>();
    GameObject* player = tw->CreateObject("Player");
    gm->PlayerCharacter = player;
    pc = player->AddComponent<PlayerCharacter>();
    controller = player->AddComponent<FakeController>();
    animator = player->AddComponent<FakeAnimator>();
    pc->characterControllerObject = controller;
    pc->animatorObject = animator;
    pc->boundsData = {2, -2, 8, -1};  // MaxX, MinX, MaxZ, MinZ
    // Rifle becomes weapon[0] and Glove weapon[1]; the expected logs depend on this order.
    for (const char* n : {"Rifle", "Glove"}) {
      auto* w = tw->CreateObject(n, &player->transform())->AddComponent<FakeWeapon>();
      w->log = &weaponLog;
      pc->weapon.emplace_back(w);
    }
    // Start-up needs the fields filled in above, so the first frame comes last. It also selects
    // the first idle state that the touch test expects.
    tw.Step();
  }
  // Counts the analytics events whose status is "fail"; an event without a status adds nothing.
  int Fails() {
    int n = 0;
    for (const Json& e : tw.Events("analytics")) n += e.value("status", "") == "fail";
    return n;
  }
  std::vector<std::string> PlayerEvents() {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("player")) out.push_back(e.value("event", ""));
    return out;
  }
};

TEST_F(Player, TheJoystickDirectionIsTheUnitDragFromTheTouchStart) {
  pc->SetPause(false);
  struct Case {
    const char* name;
    Vector2 to;
    bool moved;  // a move, else a finger resting there
    Vector2 direction;
  };
  const Case cases[] = {
      {"a long drag right", {600, 500}, true, {1, 0}},
      {"a one-pixel drag right", {501, 500}, true, {1, 0}},
      {"a drag down and left", {470, 470}, true, {-0.7071068f, -0.7071068f}},
      {"a drag of nothing", {500, 500}, true, {0, 0}},
      {"resting one pixel up", {500, 501}, false, {0, 1}},
      {"resting two pixels up", {500, 502}, false, {0, 1}},
      {"resting five pixels up", {500, 505}, false, {0.5f, 0.5f}},  // unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc->TouchBegan(At(500, 500));
    // No case computes this value, so finding it again after the five-pixel rest proves that the
    // handler left the direction alone.
    pc->direction = {0.5f, 0.5f};  // what the previous touch left
    if (c.moved) pc->TouchesMoved(At(c.to.x, c.to.y));
    else pc->TouchStationary(At(c.to.x, c.to.y));
    EXPECT_TRUE(Equal(pc->direction, c.direction));
    // However long the drag, the stick position stays within inputRange of the start; the small
    // margin absorbs float rounding.
    EXPECT_LE(Distance(pc->currentPos, pc->startPos), pc->inputRange + 1e-5f);
    pc->TouchEnd(At(c.to.x, c.to.y));
  }
}

TEST_F(Player, WalkingFramesMoveThroughTheControllerAndStayInTheRectangle) {
  pc->SetPause(false);
  controller->shove = true;
  struct Case {
    Vector3 shovedTo, clamped;
  };
  // The first case overshoots MaxX and MinZ, the second MinX and MaxZ, and the third lies inside
  // and stays put. In the first, (10, 0.5, -20) becomes (2, 0.5, -1): x and z are clamped, the
  // height is kept.
  for (Case c : {Case{{10, 0.5f, -20}, {2, 0.5f, -1}}, Case{{-3, 0, 9}, {-2, 0, 8}}, Case{{1, 0, 1}, {1, 0, 1}}}) {
    controller->shoveTo = c.shovedTo;
    controller->moves.clear();
    pc->TouchBegan(At(500, 500));
    pc->TouchesMoved(At(500, 900));
    tw.Step(2);
    ASSERT_EQ(controller->moves.size(), 2u);
    // Up on the screen is +z in the world, and the 400-pixel drag arrives as a vector of length
    // one.
    EXPECT_TRUE(Equal(controller->moves[0], Vector3(0, 0, 1)));
    EXPECT_TRUE(Equal(pc->transform().position(), c.clamped));
    EXPECT_TRUE(Equal(pc->clampedPos, c.clamped));
    pc->TouchEnd(At(500, 900));
    // A frame after the touch has ended must add no move, so the count stays at two.
    tw.Step();
    EXPECT_EQ(controller->moves.size(), 2u);
  }
}

TEST_F(Player, TouchesReloadAndFireTheWeaponsLastFirstAndTraceEachChange) {
  pc->SetPause(false);
  pc->TouchBegan(At(500, 500));
  pc->TouchesMoved(At(520, 500));
  tw.Step(3);
  pc->TouchEnd(At(520, 500));
  EXPECT_EQ(weaponLog, (std::vector<std::string>{"Glove.Reload", "Rifle.Reload", "Glove.Attack", "Rifle.Attack"}));
  // Selected on every call: idle at start, idle at touch begin, walk each frame, idle at the end.
  EXPECT_EQ(animator->states, (std::vector<AnimState>{AnimState::idle, AnimState::idle, AnimState::walk,
                                                      AnimState::walk, AnimState::walk, AnimState::idle}));
  // Events mark changes, not calls: the idle repeated at touch begin and the second and third walk
  // add nothing, and two weapons reloading or firing give one event.
  EXPECT_EQ(PlayerEvents(), (std::vector<std::string>{"idle", "reload", "walk", "idle", "fire"}));
}

TEST_F(Player, WhilePausedTouchesChangeNothingAndTheBodyStands) {
  ASSERT_TRUE(pc->Pause());  // until the game starts
  pc->TouchBegan(At(500, 500));
  pc->TouchesMoved(At(600, 500));
  tw.Step(2);
  EXPECT_FALSE(pc->isTouching);
  EXPECT_TRUE(Equal(pc->direction, Vector2(0, 0)));
  EXPECT_TRUE(controller->moves.empty());
  EXPECT_TRUE(weaponLog.empty());
}

// The touches go in through the world here, not straight to the character's handlers. After the
// cancel isTouching stays set and the last direction, (0, -1), keeps producing moves of (0, 0,
// -1).
TEST_F(Player, ACancelledTouchKeepsItWalkingUntilTheNextTouchEnds) {
  pc->SetPause(false);
  tw.TouchBegan({500, 500});
  tw.Step();
  tw.TouchMoved({500, 400});
  tw.Step();
  tw.TouchCancelled();
  tw.Step(3);
  EXPECT_TRUE(pc->isTouching);
  EXPECT_TRUE(Equal(controller->moves.back(), Vector3(0, 0, -1)));
  tw.TouchBegan({500, 500});
  tw.Step();
  tw.TouchEnded({500, 500});
  tw.Step();
  // Taken once the touch end has been handled, so the two frames that follow must leave it
  // unchanged.
  size_t moves = controller->moves.size();
  tw.Step(2);
  EXPECT_EQ(controller->moves.size(), moves);
}

TEST_F(Player, DiesOnceHoweverOftenItIsKilled) {
  pc->Kill();
  pc->Kill();
  pc->KillCharacter();
  // The debug key is one more kill on a body that is already dead, and it must add no second fail
  // event or die state.
  tw.KeyDown(Key::W);
  tw.Step(2);
  EXPECT_FALSE(pc->IsAlive());
  EXPECT_EQ(Fails(), 1);
  // Disabling runs first to last, the reverse of the order used for reloading and firing.
  EXPECT_EQ(weaponLog, (std::vector<std::string>{"Rifle.Disable", "Glove.Disable"}));
  for (const auto& w : pc->weapon) EXPECT_FALSE(w->gameObject().activeSelf());
  EXPECT_EQ(std::count(animator->states.begin(), animator->states.end(), AnimState::die), 1);
}

// The pause is never lifted here, so the key has to work while the game is still waiting to start.
TEST_F(Player, TheDebugKeyKillsTheBody) {
  tw.KeyDown(Key::W);
  tw.Step();
  EXPECT_FALSE(pc->IsAlive());
  EXPECT_EQ(Fails(), 1);
}

TEST_F(Player, AWinMakesItDanceFacingTheCamera) {
  GameObject* rig = tw->CreateObject("CameraRig");
  rig->AddComponent<CameraFollow>();
  // The camera is 5 to the side and 3 up, yet the expected forward is (-1, 0, 0): the height
  // difference is dropped and the body stays upright.
  rig->transform().SetPosition({-5, 3, 0});
  // No frame is stepped before the checks, so the win must take effect within this call.
  gm->InvokeWinAction();
  EXPECT_EQ(animator->states.back(), AnimState::dance);
  EXPECT_TRUE(Equal(pc->transform().forward(), Vector3(-1, 0, 0)));
  EXPECT_EQ(weaponLog, (std::vector<std::string>{"Rifle.Disable", "Glove.Disable"}));
  EXPECT_EQ(PlayerEvents().back(), "dance");
}

TEST(MoveControllerTest, MovesItsObjectTowardTheGivenPointAndTurnsTheBody) {
  test::TestWorld tw(0.05);
  auto* mover = tw->CreateObject("Mover")->AddComponent<MoveController>();
  GameObject* body = tw->CreateObject("Body");
  mover->Body = body;
  mover->transform().SetPosition({10, 0, 0});
  // The argument is a point to approach, not an offset: 6 * 0.05 = 0.3 of the way from (10, 0, 0)
  // to (0, 0, 1) is x = 10 - 3 = 7 and z = 0.3.
  tw.Step();
  // speed 6 and rotateSpeed 5 over a 0.05 s frame: 30% of the way, 25% of the turn.
  mover->Move({0, 0, 1});
  EXPECT_TRUE(Equal(mover->transform().position(), Vector3(7, 0, 0.3f)));
  EXPECT_NEAR(Angle(body->transform().rotation(), Quaternion(1, 0, 0, 0)), 0, 0.01f);  // already facing +z
  mover->Move({1, 0, 0});
  // A quarter of the 90 degree turn is done, which leaves 67.5 degrees, give or take the
  // tolerance.
  EXPECT_NEAR(Angle(body->transform().rotation(), LookRotation({1, 0, 0})), 90 * 0.75f, 2.0f);
  // No direction: the body turns toward the controller's own rotation.
  Quaternion before = body->transform().rotation();
  // The mover was never rotated, so its own rotation is the identity and the body's angle to it
  // must shrink.
  mover->Move({0, 0, 0});
  EXPECT_LT(Angle(body->transform().rotation(), Quaternion(1, 0, 0, 0)), Angle(before, Quaternion(1, 0, 0, 0)));
}

// The dance state has to arrive as 4. Reading 4 again after the boss state shows that the other
// overload wrote nothing.
TEST(PlayerAnimationComponentTest, WritesTheStateIntoTheAnimatorInteger) {
  test::TestWorld tw;
  GameObject* go = tw->CreateObject("Figure");
  auto* component = go->AddComponent<PlayerAnimationComponent>();
  component->playerAnim = go->AddComponent<Animator>();
  component->SelectAnimState(AnimState::dance);
  EXPECT_EQ(component->Animator()->GetInteger("AnimStateInt"), 4);
  component->SelectAnimState(SaberBossAnimState::dizzy);  // not its kind: ignored
  EXPECT_EQ(component->Animator()->GetInteger("AnimStateInt"), 4);
}

}  // namespace

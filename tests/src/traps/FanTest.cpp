// The fan trap: the button runs the fan only under the player, the running fan knocks away the
// characters it touches, and a finger held on the button on screen puts the player's foot on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "src/game/GameManager.h"
#include "src/input/InputSystem.h"
#include "src/player/PlayerCharacter.h"
#include "src/traps/AutoMoveAndRotate.h"
#include "src/traps/Fan.h"
#include "src/traps/FanButton.h"
#include "src/traps/Grinder.h"
#include "src/traps/PlayerFoot.h"
#include "src/traps/TouchFloorButton.h"
#include "src/traps/TrapButton.h"
#include "tests/support/KnockedCharacter.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

using test::Knocked;
using test::KnockedCharacter;

// Takes the place of a trap: it receives the calls a TrapButton makes through the button interface
// and keeps them in order, so a test can check which calls came and how often.
struct ButtonLog : Component, IButtonInterface {
  std::vector<std::string> calls;
  void Pressed() override { calls.push_back("Pressed"); }
  void Released() override { calls.push_back("Released"); }
};

// A fan across z = 10 and its button at the origin, as the FanGrid template lays them.
struct FanTrap : ::testing::Test {
  // With 0.02 s frames, RunFor(0.2f) plays about ten frames and Step(2) covers 0.04 s.
  test::TestWorld tw{0.02};
  Fan* fan = nullptr;
  FanButton* button = nullptr;
  GameObject* cap = nullptr;
  GameObject* player = nullptr;
  std::vector<Knocked> knocked;

  void SetUp() override {
    GameObject* rotor = tw->CreateObject("Fan");
    rotor->transform().SetPosition({0, 0.3f, 10});
    // 540 degrees a second is 10.8 degrees a frame. The waits in the tests stay short of a full
    // turn, so a rotor that has spun cannot be back at its starting angle when it is checked.
    rotor->AddComponent<AutoMoveAndRotate>()->rotateDegreesPerSecond.value = {0, 540, 0};
    rotor->AddComponent<BoxCollider>()->SetSize({4.6f, 0.5f, 0.5f});
    rotor->AddComponent<Rigidbody>()->SetIsKinematic(true);
    fan = rotor->AddComponent<Fan>();

    GameObject* b = tw->CreateObject("FanButton");
    auto* trigger = b->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({1, 0.4f, 1});
    b->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The cap is a child of the button, so pressing moves the cap alone while the trigger on the
    // parent stays where the foot can still touch it.
    cap = tw->CreateObject("Cap", &b->transform());
    button = b->AddComponent<FanButton>();
    button->fan = fan;
    button->button = cap;
    button->pressedOffset = {0, -0.1f, 0};

    player = tw->CreateObject("Player");
    // The player starts 20 units from the button, so only a StepOn or a touch in a test brings its
    // foot there.
    player->transform().SetPosition({0, 0, -20});
    player->AddComponent<PlayerCharacter>();
    player->AddComponent<PlayerFoot>();
    // One frame passes before each test body, so the tests see the trap after its first update.
    tw.Step();
  }

  // A character with a falling-free body, standing at `at`.
  KnockedCharacter* MakeDummy(Vector3 at) {
    // This world has no floor, so gravity is off to keep the body at the height it was given. The
    // log has to be set before a throw arrives, since KillCharacter writes straight through the
    // pointer.
    GameObject* go = tw->CreateObject("Walker");
    go->transform().SetPosition(at);
    go->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
    go->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* d = go->AddComponent<KnockedCharacter>();
    d->log = &knocked;
    return d;
  }
  std::vector<std::string> FanEvents() const {
    std::vector<std::string> out;
    // Keeps only the event names, in the order traced, so a repeated "on" or "off" shows up as an
    // extra entry.
    for (const Json& e : tw.Events("fan")) out.push_back(e["event"].get<std::string>());
    return out;
  }
};

TEST_F(FanTrap, RunsWhileThePlayerStandsOnTheButtonAndStopsWhenItStepsOff) {
  // Half a second of spinning would add about 270 degrees, so an idle fan that turned at all would
  // miss this angle.
  const float spinAtRest = fan->transform().eulerAngles().y;
  tw.RunFor(0.5f);
  EXPECT_FALSE(fan->running());
  EXPECT_FLOAT_EQ(fan->transform().eulerAngles().y, spinAtRest);
  EXPECT_FALSE(fan->GetComponent<BoxCollider>()->enabled());

  // The foot comes down 0.1 above the button's origin, inside the trigger, which is 0.4 high.
  player->GetComponent<PlayerFoot>()->StepOn({0, 0.1f, 0});
  tw.RunFor(0.2f);
  EXPECT_TRUE(fan->running());
  EXPECT_TRUE(fan->GetComponent<BoxCollider>()->enabled());
  EXPECT_NE(fan->transform().eulerAngles().y, spinAtRest);
  EXPECT_TRUE(Equal(cap->transform().position(), button->pressedPos()));
  EXPECT_TRUE(Equal(button->pressedPos(), button->originalPos() + Vector3(0, -0.1f, 0)));

  player->GetComponent<PlayerFoot>()->Lift();
  tw.RunFor(0.2f);
  EXPECT_FALSE(fan->running());
  EXPECT_FALSE(fan->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(Equal(cap->transform().position(), button->originalPos()));
  // One entry for each change of state: a fan that reported on every frame it ran would fail here.
  EXPECT_EQ(FanEvents(), (std::vector<std::string>{"on", "off"}));
}

TEST_F(FanTrap, AWalkerOnTheButtonDoesNotStartItAndAnIdleFanTouchesNobody) {
  MakeDummy({0, 0, 0});
  // The blades' box is 4.6 long and so reaches 2.3 from the hub. A body 1 unit out is well inside
  // the sweep, and only the fan being idle spares it.
  MakeDummy({1, 0.9f, 10});  // in the blades' sweep
  tw.RunFor(1);
  EXPECT_FALSE(fan->running());
  EXPECT_TRUE(knocked.empty());
  EXPECT_TRUE(FanEvents().empty());
}

TEST_F(FanTrap, TheRunningFanKnocksACharacterAwayFromItsHub) {
  player->GetComponent<PlayerFoot>()->StepOn({0, 0.1f, 0});
  tw.Step(2);
  ASSERT_TRUE(fan->running());
  // Placed only once the fan is running, 1.5 along x and 0.2 along z from the hub at (0, 0.3, 10).
  // Those offsets are the direction expected below.
  MakeDummy({1.5f, 0.9f, 10.2f});
  tw.RunFor(0.2f);
  ASSERT_FALSE(knocked.empty());
  EXPECT_FLOAT_EQ(knocked[0].force, 5);
  EXPECT_NEAR(knocked[0].direction.x, 1.5f, 0.05f) << "not normalised: other minus hub";
  // The upward part is a set value and not a difference of positions: 0.9 - 0.3 would give 0.6.
  EXPECT_FLOAT_EQ(knocked[0].direction.y, 2);
  EXPECT_NEAR(knocked[0].direction.z, 0.2f, 0.05f);
}

// The finger presses the button where it is drawn, within the player's reach, until it lifts.
TEST_F(FanTrap, AFingerHeldOnTheButtonOnScreenPutsTheFootOnIt) {
  GameObject* managers = tw->CreateObject("Managers");
  managers->AddComponent<GameManager>()->PlayerCharacter = player;
  managers->AddComponent<InputSystem>();
  GameObject* eye = tw->CreateObject("Camera");
  eye->transform().SetPosition({0, 4, -6});
  // The view direction (0, -4, 6) leads from the eye at (0, 4, -6) straight to the origin, where
  // the button lies, so the button is in view.
  eye->transform().SetRotation(LookRotation(Vector3(0, -4, 6)));
  eye->AddComponent<Camera>();
  auto* touch = button->gameObject().AddComponent<TouchFloorButton>();
  player->transform().SetPosition({0, 0, -3});
  tw.Step();
  const Vector3 p = Camera::main()->WorldToScreenPoint(button->transform().position());
  const Vector2 onButton(p.x, p.y);

  struct Case {
    const char* name;
    Vector2 at;
    Vector3 playerAt;
    bool presses;
  };
  // Each failing case changes one thing from the first: the finger moves 400 pixels sideways, or
  // the player stands 9 units away instead of 3.
  const Case cases[] = {
      {"on the button", onButton, {0, 0, -3}, true},
      {"beside it", onButton + Vector2(400, 0), {0, 0, -3}, false},
      {"out of the player's reach", onButton, {0, 0, -9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->transform().SetPosition(c.playerAt);
    tw.Step();
    tw.TouchBegan(c.at);
    // The first frame takes in the queued touch; the others leave time for the press to pass from
    // the foot through the trigger to the fan.
    tw.Step(3);
    EXPECT_EQ(touch->holding(), c.presses);
    EXPECT_EQ(fan->running(), c.presses);
    tw.TouchEnded(c.at);
    tw.Step(3);
    // Checked after every case, the failing ones too, so the next case starts with the finger up
    // and the fan stopped.
    EXPECT_FALSE(touch->holding());
    EXPECT_FALSE(fan->running());
  }
}

TEST(TrapButton, ReleasesItsTrapOnceAtStartAndNothingElse) {
  test::TestWorld tw;
  auto* trap = tw->CreateObject("Trap")->AddComponent<ButtonLog>();
  tw->CreateObject("Button")->AddComponent<TrapButton>()->trapObject = trap;
  auto* grinder = tw->CreateObject("Grinder")->AddComponent<Grinder>();
  tw->CreateObject("Button")->AddComponent<TrapButton>()->trapObject = grinder;
  // The grinder and the plain collider have no expectations of their own: the test only needs ten
  // frames to run with them as targets.
  tw->CreateObject("Button")->AddComponent<TrapButton>()->trapObject = tw->CreateObject("NoTrap")->AddComponent<BoxCollider>();
  tw.Step(10);
  EXPECT_EQ(trap->calls, std::vector<std::string>{"Released"});
}

}  // namespace

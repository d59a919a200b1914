/*
 * Drives the animator and the older clip player in a test world with a fixed frame, and checks the
 * poses they write to the transforms. Small helper clips make the result readable as a number: one
 * holds the root at a known x, the other moves an arm 10 units in a second, so a position tells
 * which state is playing and for how long. The tests set a parameter or call Play, step whole
 * frames, then compare names and positions. The rest covers controllers read from JSON, with good
 * and bad input.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// At this length 50 frames make a second, so 10 steps are 0.2 s and move the arm of Swing by 2.
// The expected values below are worked out from it.
constexpr float kFrame = 0.02f;

// A clip that holds the root at x.
std::shared_ptr<AnimationClip> Hold(const std::string& name, float x) {
  // With a single key the clip gives the same pose at any time, so tests that use it depend on the
  // state and not on the clip's progress.
  auto c = std::make_shared<AnimationClip>(name, 1.0f, true);
  c->PositionKey("", 0, {x, 0, 0});
  return c;
}

// A clip that moves child "Arm" along x from 0 to 10 over one second, once.
std::shared_ptr<AnimationClip> Swing() {
  // The length is passed as 0 and grows with the keys to 1 s: normalizedTime is expected to read
  // 0.4 after 0.4 s of play.
  auto c = std::make_shared<AnimationClip>("Swing", 0.0f, false);
  c->PositionKey("Arm", 0, {0, 0, 0}).PositionKey("Arm", 1, {10, 0, 0});
  c->EulerKey("Arm", 0, {0, 0, 0}).EulerKey("Arm", 1, {0, 90, 0});
  return c;
}

// Plain pointers into the world, which owns the objects; they are good only while the world and
// those objects live.
struct Rig {
  GameObject* root;
  Transform* arm;
  Animator* animator;
};

// The controller is set before the world steps, so the animator has it from its first frame.
Rig MakeRig(test::TestWorld& tw, std::shared_ptr<AnimatorController> c) {
  auto* root = tw->CreateObject("Figure");
  auto* arm = tw->CreateObject("Arm", &root->transform());
  auto* a = root->AddComponent<Animator>();
  a->controller = std::move(c);
  return {root, &arm->transform(), a};
}

// idle 0, walk 1, attack 2, each reached from any state by "AnimStateInt".
std::shared_ptr<AnimatorController> StateIntController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddInteger("AnimStateInt", 0);
  const char* names[] = {"idle", "walk", "attack"};
  for (int i = 0; i < 3; ++i) {
    // State i holds the root at x = i + 1. No state uses 0, where an untouched root would stand,
    // so a pose that was never written cannot pass.
    c->AddState(names[i], Hold(names[i], static_cast<float>(i + 1)));
    c->AddAnyStateTransition(names[i], {AnimatorCondition::Equals("AnimStateInt", i)});
  }
  return c;
}

TEST(Animator, AnimStateIntSelectsTheState) {
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, StateIntController());
  tw.Step();
  EXPECT_EQ(r.animator->currentStateName(), "idle");
  struct Case {
    int value;
    const char* state;
    // The cases run in order on one animator. Setting 1 again changes nothing, and 7 matches no
    // transition, so the animator stays in walk from the case before.
    float x;
  } cases[] = {{2, "attack", 3}, {1, "walk", 2}, {1, "walk", 2}, {7, "walk", 2}, {0, "idle", 1}};
  for (const Case& c : cases) {
    r.animator->SetInteger("AnimStateInt", c.value);
    tw.Step();
    EXPECT_EQ(r.animator->currentStateName(), c.state) << c.value;
    EXPECT_FLOAT_EQ(r.root->transform().localPosition().x, c.x) << c.value;
  }
}

struct ConditionCase {
  ConditionMode mode;
  int threshold;
  int value;
  bool fires;
};

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditions, IntegerComparison) {
  const ConditionCase& k = GetParam();
  auto c = std::make_shared<AnimatorController>();
  c->AddInteger("n");
  c->AddState("a", Hold("a", 1));
  c->AddState("b", Hold("b", 2));
  c->AddTransition("a", "b", {AnimatorCondition{k.mode, "n", k.threshold}});
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  // Set before the first frame, so entering a and leaving it for b must both happen within the one
  // step below.
  r.animator->SetInteger("n", k.value);
  tw.Step();
  EXPECT_EQ(r.animator->IsInState("b"), k.fires);
}

// Each mode has one case that fires and one that does not. Greater and Less are tried with the
// value equal to the threshold, which shows that both are strict.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorConditions,
                         ::testing::Values(ConditionCase{ConditionMode::Equals, 3, 3, true},
                                           ConditionCase{ConditionMode::Equals, 3, 4, false},
                                           ConditionCase{ConditionMode::NotEquals, 3, 4, true},
                                           ConditionCase{ConditionMode::NotEquals, 3, 3, false},
                                           ConditionCase{ConditionMode::Greater, 3, 4, true},
                                           ConditionCase{ConditionMode::Greater, 3, 3, false},
                                           ConditionCase{ConditionMode::Less, 3, 2, true},
                                           ConditionCase{ConditionMode::Less, 3, 3, false}));

struct SpeedCase {
  float speed;
  float timeScale;
  float armX;  // after 0.5 s of real time
};

class AnimatorSpeed : public ::testing::TestWithParam<SpeedCase> {};

// The 25 frames make 0.5 s of real time, and the arm moves 10 units per second of clip time. Its x
// is therefore 10 * 0.5 * speed * timeScale: 5 at normal speed, 2.5 when either factor is halved.
TEST_P(AnimatorSpeed, ClipAdvancesAtSpeedTimesGameTime) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("swing", Swing());
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  r.animator->speed = GetParam().speed;
  tw->clock().timeScale = GetParam().timeScale;
  tw.Step(25);
  EXPECT_NEAR(r.arm->localPosition().x, GetParam().armX, 1e-3);
}

// Speed 2 lands exactly on the end of the clip, at 10.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorSpeed,
                         ::testing::Values(SpeedCase{1, 1, 5}, SpeedCase{2, 1, 10}, SpeedCase{0.5f, 1, 2.5f},
                                           SpeedCase{1, 0.5f, 2.5f}, SpeedCase{0, 1, 0}));

TEST(Animator, SpeedZeroFreezesAndOneResumes) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("swing", Swing());
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  tw.Step(10);
  const Vector3 frozen = r.arm->localPosition();
  r.animator->speed = 0;
  tw.Step(20);
  EXPECT_TRUE(Equal(r.arm->localPosition(), frozen));
  r.animator->speed = 1;
  tw.Step(10);
  // Ten frames before the pause and ten after make 0.4 s, hence 4. If the clip's time had run on
  // during the 20 frozen frames, the arm would be at 8.
  EXPECT_NEAR(r.arm->localPosition().x, 4, 1e-3);
  EXPECT_NEAR(r.animator->normalizedTime(), 0.4f, 1e-4);
}

TEST(Animator, DisablingKeepsThePoseAndLeavesTransformsAlone) {
  auto c = StateIntController();
  c->AddState("swing", Swing());
  // Uses 5 because 0 to 2 already select the three holding states.
  c->AddAnyStateTransition("swing", {AnimatorCondition::Equals("AnimStateInt", 5)});
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  r.animator->SetInteger("AnimStateInt", 5);
  // 16 frames are 0.32 s, which puts the arm at about 3.2: in mid-swing, so both a jump to the end
  // and a return to the start would show.
  tw.Step(16);
  const Vector3 pose = r.arm->localPosition();
  const Quaternion turn = r.arm->localRotation();
  EXPECT_GT(pose.x, 2);
  r.animator->SetEnabled(false);
  tw.Step(30);
  EXPECT_TRUE(Equal(r.arm->localPosition(), pose));
  EXPECT_NEAR(Angle(r.arm->localRotation(), turn), 0, 1e-3);
  r.arm->SetLocalPosition({-1, 0, 0});  // someone else moves it while the animator is off
  tw.Step(5);
  EXPECT_FLOAT_EQ(r.arm->localPosition().x, -1);
  // Enabling again starts over from the default state with default parameters.
  r.animator->SetEnabled(true);
  tw.Step();
  EXPECT_EQ(r.animator->GetInteger("AnimStateInt"), 0);
  EXPECT_EQ(r.animator->currentStateName(), "idle");
}

TEST(Animator, TriggerFiresItsTransitionOnce) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("idle", Hold("idle", 0));
  auto wave = Hold("wave", 1);
  // Made to end once, after ten frames, so the transition without conditions is taken well within
  // the 50 frames stepped below.
  wave->loop = false;
  wave->length = 0.2f;
  c->AddState("wave", wave);
  c->AddAnyStateTransition("wave", {AnimatorCondition::Trigger("activateTransition")});
  c->AddTransition("wave", "idle", {});  // back at the clip's end
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  tw.Step();
  r.animator->SetTrigger("activateTransition");
  tw.Step();
  EXPECT_EQ(r.animator->currentStateName(), "wave");
  // Taking the transition uses up the trigger. If it stayed set, the any-state transition would
  // fire again after the return to idle.
  EXPECT_FALSE(r.animator->GetTrigger("activateTransition"));
  int waves = 0;
  std::string last = "wave";
  for (int i = 0; i < 50; ++i) {
    tw.Step();
    // Counts only a change from another state into wave. As last starts out as "wave", the run
    // already in progress is not counted.
    if (r.animator->currentStateName() != last && r.animator->currentStateName() == "wave") ++waves;
    last = r.animator->currentStateName();
  }
  EXPECT_EQ(waves, 0);
  EXPECT_EQ(last, "idle");
  // A reset trigger fires nothing.
  r.animator->SetTrigger("activateTransition");
  r.animator->ResetTrigger("activateTransition");
  tw.Step();
  EXPECT_EQ(r.animator->currentStateName(), "idle");
}

TEST(Animator, BlendCrossFadesOverItsTime) {
  auto c = std::make_shared<AnimatorController>();
  c->AddInteger("AnimStateInt");
  c->AddState("a", Hold("a", 0));
  c->AddState("b", Hold("b", 10));
  c->AddTransition("a", "b", {AnimatorCondition::Equals("AnimStateInt", 1)}, 0.5f);
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  tw.Step();
  // The parameter is set after a frame in a, so the blend starts with the next step, and that step
  // already counts towards its time.
  r.animator->SetInteger("AnimStateInt", 1);
  tw.Step(12);  // 0.24 s into the blend
  EXPECT_TRUE(r.animator->IsInTransition());
  // 0.24 s of 0.5 s is a weight of 0.48, so x is 4.8 on the way from 0 to 10. The 20 frames that
  // follow bring the total to 0.64 s, past the end of the blend.
  EXPECT_NEAR(r.root->transform().localPosition().x, 10 * 0.24f / 0.5f, 1e-3);
  tw.Step(20);
  EXPECT_FALSE(r.animator->IsInTransition());
  EXPECT_FLOAT_EQ(r.root->transform().localPosition().x, 10);
}

TEST(Animator, PlaySwitchesStateNowAvatarSlotIsKept) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("idle", Hold("idle", 1));
  c->AddState("attack", Hold("attack", 3));
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  r.animator->avatar = std::make_shared<Avatar>(Avatar{"Humanoid"});
  tw.Step();
  // The controller has no transitions, so only Play can leave idle.
  EXPECT_TRUE(r.animator->Play("attack"));
  EXPECT_FALSE(r.animator->Play("fly"));
  // The unknown name makes Play return false and log one line; the attack state chosen just before
  // stays in force.
  EXPECT_EQ(tw.Events("log").size(), 1u);
  tw.Step();
  EXPECT_EQ(r.animator->currentStateName(), "attack");
  EXPECT_FLOAT_EQ(r.root->transform().localPosition().x, 3);
  // Only the slot is checked: the avatar is still there after the state change.
  EXPECT_EQ(r.animator->avatar->name, "Humanoid");
}

TEST(Animator, ControllerFromJson) {
  // The first number of a key is its time and the other three are the value, so [0.5, -4, 0, 0]
  // puts the arm at x = -4 after half a second. A "from" of "*" means any state.
  const Json j = Json::parse(R"({
    "name": "Sword",
    "parameters": {"AnimStateInt": 0},
    "clips": {"idle": {"loop": true, "curves": [{"path": "", "position": [[0, 0, 0, 0]]}]},
              "parryLeft": {"curves": [{"path": "Arm", "position": [[0, 0, 0, 0], [0.5, -4, 0, 0]],
                                        "euler": [[0, 0, 0, 0], [0.5, 0, 0, 90]]}]}},
    "states": [{"name": "idle", "clip": "idle"}, {"name": "parryLeft", "clip": "parryLeft", "speed": 2}],
    "transitions": [{"from": "*", "to": "parryLeft", "conditions": [{"parameter": "AnimStateInt", "mode": "equals", "value": 1}]},
                    {"from": "parryLeft", "to": "idle", "exitTime": 1, "blend": 0.1}]
  })");
  std::string why;
  auto c = AnimatorController::FromJson(j, &why);
  ASSERT_TRUE(c) << why;
  test::TestWorld tw(kFrame);
  Rig r = MakeRig(tw, c);
  r.animator->SetInteger("AnimStateInt", 1);
  tw.Step(6);  // 0.12 s at state speed 2: 0.24 s of a 0.5 s clip
  EXPECT_EQ(r.animator->currentStateName(), "parryLeft");
  // 0.24 s of 0.5 s gives x = -1.92 and, below, a turn of 43.2 degrees. The parameter stays at 1
  // all the while, so the any-state transition must not restart a state that is already playing.
  EXPECT_NEAR(r.arm->localPosition().x, -4 * 0.24f / 0.5f, 1e-3);
  EXPECT_NEAR(r.arm->localEulerAngles().z, 90 * 0.24f / 0.5f, 1e-2);
}

TEST(Animator, MalformedControllerJsonIsRejectedWithAReason) {
  // Each text is valid JSON, so the parser accepts it and the refusal must come from FromJson. In
  // order: not an object, no states, an unknown clip, a transition to an unknown state, an unknown
  // comparison, a key with too few numbers, and an unknown default state.
  const char* bad[] = {
      R"([])",
      R"({"states": []})",
      R"({"states": [{"name": "a", "clip": "missing"}]})",
      R"({"states": [{"name": "a"}], "transitions": [{"to": "b"}]})",
      R"({"states": [{"name": "a"}], "transitions": [{"to": "a", "conditions": [{"parameter": "n", "mode": "about", "value": 1}]}]})",
      R"({"states": [{"name": "a", "clip": {"curves": [{"path": "", "position": [[0, 1]]}]}}]})",
      R"({"states": [{"name": "a"}], "defaultState": "b"})",
  };
  for (const char* text : bad) {
    std::string why;
    EXPECT_FALSE(AnimatorController::FromJson(Json::parse(text), &why)) << text;
    // A refusal without a reason counts as a failure too.
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(Animator, ABoneMadeAgainUnderItsNameIsDrivenOnceTheOldOneIsGone) {
  test::TestWorld tw(kFrame);
  auto c = std::make_shared<AnimatorController>();
  auto loop = Swing();
  loop->loop = true;
  c->AddState("swing", loop);
  Rig r = MakeRig(tw, c);
  tw.Step(10);
  EXPECT_GT(r.arm->localPosition().x, 0);
  r.arm->gameObject().world().Destroy(&r.arm->gameObject());
  tw.Step();  // gone at the end of that frame
  // From here on r.arm points to the destroyed bone, so only the new object may be read. It starts
  // at 0, and the animator has to look the name up afresh to move it.
  GameObject* again = tw->CreateObject("Arm", &r.root->transform());
  tw.Step(5);
  EXPECT_GT(again->transform().localPosition().x, 0);
}

TEST(LegacyAnimation, PlayStopAndIsPlaying) {
  test::TestWorld tw(kFrame);
  auto* go = tw->CreateObject("Hand");
  tw->CreateObject("Arm", &go->transform());
  auto* anim = go->AddComponent<Animation>();
  // Turned off so that nothing plays before the first call to Play.
  anim->playAutomatically = false;
  auto left = Swing();
  // Clips are played by name, so the clip gets the name that is asked for below.
  left->name = "SwipeLeft";
  anim->AddClip(left);
  auto right = Hold("SwipeRight", 3);
  right->loop = true;
  anim->AddClip(right);
  Transform* arm = go->transform().Find("Arm");

  // An unknown name is refused and starts nothing.
  EXPECT_FALSE(anim->Play("SwipeUp"));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_TRUE(anim->Play("SwipeLeft"));
  tw.Step(10);
  EXPECT_TRUE(anim->IsPlaying("SwipeLeft"));
  EXPECT_FALSE(anim->IsPlaying("SwipeRight"));
  anim->Stop();
  EXPECT_FALSE(anim->IsPlaying());
  const float stoppedAt = arm->localPosition().x;
  // Ten frames are 0.2 s of the swing, hence 2.
  EXPECT_NEAR(stoppedAt, 2, 1e-3);
  tw.Step(10);
  EXPECT_FLOAT_EQ(arm->localPosition().x, stoppedAt);  // stopped clips leave the pose alone
  // Played again after Stop, it starts from the beginning and ends by itself.
  EXPECT_TRUE(anim->Play("SwipeLeft"));
  tw.Step(5);
  // Five frames from the beginning give 1; had the clip gone on from where it stopped, the arm
  // would be at 3.
  EXPECT_NEAR(arm->localPosition().x, 1, 1e-3);
  // With the five before, this makes 1.1 s, past the clip's one second. It ends by itself, and the
  // arm keeps the last pose, at 10.
  tw.Step(50);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(arm->localPosition().x, 10);
  // A looping clip plays until stopped.
  EXPECT_TRUE(anim->Play("SwipeRight"));
  // Four seconds, several times the clip's length of one second.
  tw.Step(200);
  EXPECT_TRUE(anim->IsPlaying("SwipeRight"));
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 3);
}

TEST(LegacyAnimation, DefaultClipPlaysAutomatically) {
  test::TestWorld tw(kFrame);
  auto* go = tw->CreateObject("Marker");
  auto* anim = go->AddComponent<Animation>();
  // Setting the default clip before the first frame is enough: Play is never called here, and
  // playAutomatically keeps its default.
  anim->clip = Hold("Pulse", 4);
  tw.Step();
  EXPECT_TRUE(anim->IsPlaying("Pulse"));
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 4);
}

}  // namespace

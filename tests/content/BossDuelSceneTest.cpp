#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/templates/Boss.h"
#include "content/templates/Enemies.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/geometry/Mesh.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Image.h"
#include "src/enemies/QuicktimeUI.h"
#include "src/enemies/SaberBoss.h"
#include "src/enemies/SaberBossAnimationComponent.h"
#include "src/enemies/SaberBossSword.h"
#include "src/game/GameManager.h"
#include "src/presentation/SlowMotionVignette.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The real scene, on its home screen: the duel's overlay is built with it.
struct DuelOverlay : ::testing::Test {
  test::TestWorld tw;
  PreferencesStore prefs;
  content::SceneError error;
  GameManager* gm = nullptr;
  QuicktimeUI* prompt = nullptr;
  SlowMotionVignette* vignette = nullptr;

  void SetUp() override {
    tw->trace().SetCapture(true);
    tw->SetService<PreferencesStore>(&prefs);
    tw->SetService<content::SceneError>(&error);
    tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
    tw->SetSceneBuilder(&content::BuildGameScene);
    tw->LoadScene();
    tw.Step();
    ASSERT_FALSE(error.failed()) << error.message;
    gm = GameManager::instance;
    prompt = tw->Find("QuicktimeHand")->GetComponent<QuicktimeUI>();
    vignette = tw->Find("SlowMotionVignette")->GetComponent<SlowMotionVignette>();
  }
  float HandAlpha() { return prompt->m_hand->color.a; }
  bool Marker(const char* name) {
    GameObject* marker = std::string_view(name) == "PointLeft" ? prompt->pointLeftObject.get() : prompt->pointRightObject.get();
    return marker && marker->name() == name && marker->activeSelf();
  }
  Animation& Clips() { return *prompt->m_animation; }
  std::vector<std::string> Qte() {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("qte")) out.push_back(e["event"].get<std::string>() + " " + e["side"].get<std::string>());
    return out;
  }
};

TEST_F(DuelOverlay, APromptRestartsForTheOtherSideAndAParryHidesEverything) {
  EXPECT_EQ(HandAlpha(), 0);
  EXPECT_FALSE(Marker("PointLeft") || Marker("PointRight"));
  gm->SwipeLeftQuicktimeAction.Invoke();
  EXPECT_EQ(HandAlpha(), 1) << "full opacity, saturated";
  EXPECT_TRUE(Clips().IsPlaying("SwipeLeft"));
  EXPECT_TRUE(Marker("PointLeft"));
  tw.Step(10);
  gm->SwipeRightQuicktimeAction.Invoke();
  EXPECT_TRUE(Clips().IsPlaying("SwipeRight"));
  EXPECT_LT(Clips().time(), 1e-6) << "restarted";
  EXPECT_TRUE(Marker("PointRight"));
  EXPECT_TRUE(Marker("PointLeft")) << "the earlier side's marker stays";
  gm->PlayerParriedAction.Invoke();
  EXPECT_EQ(HandAlpha(), 0);
  EXPECT_FALSE(Clips().IsPlaying());
  EXPECT_FALSE(Marker("PointLeft") || Marker("PointRight"));
  // Hiding what is hidden changes nothing.
  prompt->DisablePrompts();
  gm->PlayerHitBySwordAction.Invoke();
  EXPECT_EQ(HandAlpha(), 0);
  EXPECT_EQ(Qte(), (std::vector<std::string>{"shown left", "shown right", "hidden right"}));
}

// A runner's fight raises none of the quick-time callbacks: nothing of the duel's overlay shows.
TEST_F(DuelOverlay, OnlyTheQuickTimeMomentShowsThePromptAndTheVignette) {
  gm->RunnerAttackingAction.Invoke(InputType::SwipeLeft);
  gm->PlayerKilledRunnerAction.Invoke();
  gm->SaberBossAttackingAction.Invoke(InputType::SwipeRight);
  tw.Step(30);
  EXPECT_EQ(HandAlpha(), 0);
  EXPECT_EQ(vignette->level(), 0);
  EXPECT_FALSE(vignette->image->enabled());
  EXPECT_TRUE(Qte().empty());
}

// The vignette fades in real time, so a frozen game still shows it coming and going.
TEST_F(DuelOverlay, TheVignetteFadesInAndOutInRealTime) {
  Time::SetTimeScale(0);
  gm->SwipeRightQuicktimeAction.Invoke();
  tw.Step(static_cast<int>(vignette->fadeInTime * 60) + 1);
  EXPECT_EQ(vignette->level(), 1);
  EXPECT_TRUE(vignette->image->enabled());
  EXPECT_FLOAT_EQ(vignette->image->color.a, vignette->strength);
  gm->PlayerHitBySwordAction.Invoke();
  tw.Step(static_cast<int>(vignette->fadeOutTime * 30));
  EXPECT_GT(vignette->level(), 0.3f);
  EXPECT_LT(vignette->level(), 0.7f);
  tw.Step(static_cast<int>(vignette->fadeOutTime * 30) + 2);
  EXPECT_EQ(vignette->level(), 0);
  EXPECT_FALSE(vignette->image->enabled());
}

// The template's parts are wired to the boss: its figure faces the player while the boss's own
// forward looks away from it, its animator knows every state the duel selects, and its blade
// and stars are its own.
TEST(BossTemplate, TheBossIsWiredToItsFigureDoubleStarsAndBlade) {
  test::TestWorld tw;
  tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
  content::RegisterEnemyTemplates(tw.world());
  GameObject* root = tw->Instantiate(content::kBossTemplate, {0, 0, 10}, quat::identity);
  ASSERT_NE(root, nullptr);
  auto* boss = root->GetComponent<SaberBoss>();
  ASSERT_NE(boss, nullptr);
  Transform* figure = root->transform().Find("Figure");
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(Equal(figure->forward(), -root->transform().forward()));
  auto* anim = dynamic_cast<SaberBossAnimationComponent*>(boss->AnimatorInterface());
  ASSERT_NE(anim, nullptr);
  Animator* animator = anim->Animator();
  ASSERT_TRUE(animator && animator->controller);
  for (int state = 1; state <= 8; ++state) {
    SCOPED_TRACE(state);
    anim->SelectAnimState(static_cast<SaberBossAnimState>(state));
    animator->Evaluate(0.3f);
    EXPECT_NE(animator->currentStateName(), "walk");
  }
  EXPECT_EQ(boss->meshCuttingObject->name(), "SlicedBody");
  // Its pivot is the figure's middle, so the cutting planes (through a point of a piece's box,
  // which always holds the pivot) go through the body.
  GameObject* sliced = boss->meshCuttingObject.get();
  EXPECT_GT(sliced->transform().localPosition().y, 1.0f);
  const Bounds b = sliced->GetComponent<MeshFilter>()->sharedMesh()->bounds();
  EXPECT_LT(Magnitude(b.center), 1e-3f);
  EXPECT_TRUE(boss->stunParticleObject);
  auto* blade = root->GetComponentInChildren<SaberBossSword>();
  ASSERT_NE(blade, nullptr);
  EXPECT_EQ(blade->m_saberBoss.get(), boss);
  tw.Step();
  EXPECT_FALSE(boss->stunParticleObject->activeSelf());
  EXPECT_EQ(animator->speed, SaberBoss::kDuelAnimatorSpeed);
}

}  // namespace

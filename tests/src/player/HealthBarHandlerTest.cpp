#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "src/game/GameManager.h"
#include "src/player/HealthBarHandler.h"
#include "src/ui/UIController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The screens with both bars full, a game manager with 10 hit points each, and the handler.
struct HealthBars : ::testing::Test {
  test::TestWorld tw{0.1f};
  GameManager* gm = nullptr;
  UIController* screens = nullptr;
  HealthBarHandler* bars = nullptr;
  Slider* sliders[2] = {};
  int fails = 0;

  void SetUp() override {
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    std::string error;
    ASSERT_TRUE(ReadFields(Json{{"playerHitPoints", 10}, {"bossHitPoints", 10}}, *gm, "GameManager", &error)) << error;
    gm->FailAction.Add([this] { ++fails; });
    Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
    for (int i = 0; i < 2; ++i) {
      sliders[i] = ui::CreateSlider(tw.world(), i ? "Boss" : "Player", &canvas->transform(), {400, 40},
                                    Color(1, 0, 0, 1), Color(0, 0, 0, 1));
      sliders[i]->SetValue(1);
    }
    UIController::Widgets w;
    w.playerHealthSlider = sliders[0];
    w.enemyHealthSlider = sliders[1];
    screens = tw->CreateObject("Screens")->AddComponent<UIController>();
    screens->Author(w);
    auto* go = tw->CreateObject("HealthBars");
    bars = go->AddComponent<HealthBarHandler>();
    bars->lerpSpeed = 2;  // a fifth of the way per 0.1 s frame
    tw.Step();
  }
  void Report(int bar, int hitPoints) {
    if (bar == 0)
      screens->PlayerHealthChangedAction.Invoke(hitPoints);
    else
      screens->EnemyHealthChangedAction.Invoke(hitPoints);
  }
};

TEST_F(HealthBars, StartsFromTheScreensAndTheManager) {
  EXPECT_EQ(bars->playerHealthSlider.get(), sliders[0]);
  EXPECT_EQ(bars->enemyHealthSlider.get(), sliders[1]);
  EXPECT_EQ(bars->currentPlayerHitPoints, 10);
  EXPECT_EQ(bars->currentEnemyHitPoints, 10);
  EXPECT_EQ(bars->playerSliderValue, 1.0f);
}

TEST_F(HealthBars, EachBarApproachesItsTargetThenSnapsOntoIt) {
  for (int bar = 0; bar < 2; ++bar) {
    SCOPED_TRACE(bar ? "boss" : "player");
    Report(bar, 5);
    std::vector<float> seen;
    for (int frame = 0; frame < 60 && sliders[bar]->value() != 0.5f; ++frame) {
      tw.Step();
      seen.push_back(sliders[bar]->value());
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.9f, 1e-5f);  // 1 -> 0.5 by a fifth
    EXPECT_NEAR(seen[1], 0.82f, 1e-5f);
    EXPECT_EQ(seen.back(), 0.5f);  // exactly, not merely close
    float lastApproach = seen[seen.size() - 2];
    EXPECT_GT(lastApproach - 0.5f, HealthBarHandler::kSnapDistance);
    EXPECT_LE((lastApproach - 0.5f) * 0.8f, HealthBarHandler::kSnapDistance);
    EXPECT_EQ(sliders[1 - bar]->value(), bar ? 0.5f : 1.0f);  // the other bar is left alone
  }
}

// Each bar is a share of its own side's maximum: with 4 player and 10 boss hit points, 2
// player hit points left is half the player bar, not a fifth.
TEST_F(HealthBars, EachBarIsAShareOfItsOwnMaximum) {
  std::string error;
  ASSERT_TRUE(ReadFields(Json{{"playerHitPoints", 4}, {"bossHitPoints", 10}}, *gm, "GameManager", &error)) << error;
  Report(0, 2);
  Report(1, 4);
  EXPECT_FLOAT_EQ(bars->playerSliderValue, 0.5f);
  EXPECT_FLOAT_EQ(bars->enemySliderValue, 0.4f);
}

struct FailCase {
  int report;
  bool disabled;  // handler disabled before the report
  int fails;
};

class HealthBarFail : public HealthBars, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HealthBarFail, ZeroHealthRaisesFailThreeSecondsLater) {
  if (GetParam().disabled) bars->SetEnabled(false);
  Report(0, GetParam().report);
  tw.Step(29);  // 2.9 s
  EXPECT_EQ(fails, 0);
  tw.RunFor(1.0f);
  EXPECT_EQ(fails, GetParam().fails);
}

INSTANTIATE_TEST_SUITE_P(Reports, HealthBarFail,
                         ::testing::Values(FailCase{0, false, 1}, FailCase{1, false, 0}, FailCase{0, true, 0}));

}  // namespace

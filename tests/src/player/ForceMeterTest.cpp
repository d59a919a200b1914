#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/input/InputSystem.h"
#include "src/player/ForceMeter.h"
#include "src/player/ForceTutorial.h"
#include "src/presentation/UIParticleManager.h"
#include "src/ui/UIController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The managers the meter and the tutorial hear, a gauge and a throw button, and the burst
// template counted.
struct Meter : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  PlayerManager* pm = nullptr;
  UIController* ui = nullptr;
  Image* gauge = nullptr;
  Button* button = nullptr;
  ForceMeter* meter = nullptr;
  int bursts = 0;

  void SetUp() override {
    GameObject* managers = tw->CreateObject("Managers");
    gm = managers->AddComponent<GameManager>();
    pm = managers->AddComponent<PlayerManager>();
    managers->AddComponent<InputSystem>();
    ui = managers->AddComponent<UIController>();
    tw->resources().RegisterTemplate("Burst", [this](World& w) {
      ++bursts;
      return w.CreateObject("Burst");
    });
    managers->AddComponent<UIParticleManager>()->unlockUIParticle = "Burst";
    Canvas* canvas = ui::CreateCanvas(tw.world(), "Canvas");
    gauge = ui::CreateImage(tw.world(), "Gauge", &canvas->transform(), {300, 300}, Color::White());
    button = ui::CreateButton(tw.world(), "Throw", &canvas->transform(), "THROW", {250, 250}, Color::White());
    meter = gauge->gameObject().AddComponent<ForceMeter>();
    meter->forceImage = gauge;
    meter->swordThrowButton = button;
    meter->killsForFullCharge = 5;
    tw.Step();
  }
  void Kills(int n) {
    for (int i = 0; i < n; ++i) ui->DeflectionKillAction.Invoke();
  }
};

TEST_F(Meter, StartsEmptyWithTheButtonOff) {
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
  EXPECT_FALSE(button->enabled());
}

// With 5 kills to charge: four show 0.8 and leave the button off; the fifth fills, bursts and
// enables it; a sixth changes nothing.
TEST_F(Meter, KillsFillTheGaugeToTheCharge) {
  struct Step {
    int kills;
    float fill;
    bool enabled;
    int bursts;
  };
  int total = 0;
  for (const Step s : {Step{4, 0.8f, false, 0}, Step{1, 1, true, 1}, Step{1, 1, true, 1}}) {
    total += s.kills;
    SCOPED_TRACE(total);
    Kills(s.kills);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), s.fill);
    EXPECT_EQ(button->enabled(), s.enabled);
    EXPECT_EQ(bursts, s.bursts);
  }
  EXPECT_EQ(meter->KillCount(), 5);
  const auto events = tw.Events("meter");
  ASSERT_EQ(events.size(), 5u);  // the ignored sixth writes none
  EXPECT_EQ(events[4]["kills"], 5);
  EXPECT_EQ(events[4]["throwEnabled"], true);
}

// A boss's arrival, the throw button and the end of a throw each empty it.
TEST_F(Meter, ABossTheThrowAndItsEndEmptyIt) {
  struct Case {
    const char* name;
    std::function<void()> raise;
  };
  const Case cases[] = {{"boss", [&] { gm->BossSpawnedAction.Invoke(); }},
                        {"button", [&] { ui->SwordThrowButtonPressedAction.Invoke(); }},
                        {"throw ended", [&] { pm->SwordThrowEnded.Invoke(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kills(5);
    ASSERT_TRUE(button->enabled());
    c.raise();
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
    EXPECT_EQ(meter->KillCount(), 0);
    EXPECT_FALSE(button->enabled());
    Kills(2);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.4f);
    c.raise();  // half full: emptied too
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0);
  }
  meter->SetEnabled(false);
  Kills(1);
  EXPECT_EQ(meter->KillCount(), 0);
}

// The tutorial label: a touch before it shows does nothing; 1 s after it is enabled it freezes
// the game and shows; the first touch after restores time scale 1 and hides it; a second enable
// of the component in the scene shows nothing again.
struct Tutorial : Meter {
  Text* label = nullptr;
  ForceTutorial* tutorial = nullptr;
  void SetUp() override {
    Meter::SetUp();
    label = ui::CreateText(tw.world(), "ForceTutorial", &gauge->transform(), "FORCE", 40, Color(1, 1, 0, 0));
    tutorial = label->gameObject().AddComponent<ForceTutorial>();
    Time::SetTimeScale(1.5f);
  }
  void Tap() {
    tw.TouchBegan({540, 900});
    tw.Step();
    tw.TouchEnded({540, 900});
    tw.Step();
  }
};

TEST_F(Tutorial, ShowsOnceASecondAfterItWakesAndTheNextTouchHidesIt) {
  tw.Step();
  Tap();  // too early: nothing
  EXPECT_FALSE(tutorial->TutorialOn());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
  tw.RunFor(1.0f);
  EXPECT_TRUE(tutorial->AlreadyShown());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
  EXPECT_FLOAT_EQ(label->color.a, 1);
  EXPECT_FLOAT_EQ(label->color.r, 1);
  EXPECT_TRUE(tw.Logged("FORCE TUTORIAL!"));
  Tap();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(label->color.a, 0);
  EXPECT_TRUE(tw.Logged("HideForceTutorial"));

  EXPECT_EQ(pm->ForceEnabledAction.Count(), 3u);  // the manager's, the screens' and the tutorial's
  tutorial->SetEnabled(false);
  EXPECT_EQ(pm->ForceEnabledAction.Count(), 2u);
  tutorial->SetEnabled(true);
  pm->ForceEnabledAction.Invoke();
  tw.RunFor(2.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(label->color.a, 0);
  const auto events = tw.Events("tutorial");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "shown");
  EXPECT_EQ(events[1]["event"], "hidden");
}

}  // namespace

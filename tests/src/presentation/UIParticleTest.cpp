/*
 * Checks that a particle burst spawned for a UI widget becomes its child, plays there and is
 * destroyed after a set time. The fixture registers two templates, one with the burst effect and
 * one without, and the manager picks between them by the name in unlockUIParticle. The tests then
 * look the spawned object up by that same name, so at most one burst should be alive when they do.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIParticleBurst.h"
#include "engine/ui/UiFactory.h"
#include "src/presentation/UIParticleManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct UIBursts : ::testing::Test {
  // Frames of 0.1 s turn the 1 s lifetime set below into about ten steps.
  test::TestWorld tw{0.1f};
  UIParticleManager* manager = nullptr;
  Canvas* canvas = nullptr;

  void SetUp() override {
    tw->resources().RegisterTemplate("Burst", [](World& w) {
      GameObject* go = ui::CreateObject(w, "Burst", nullptr);
      auto* burst = go->AddComponent<UIParticleBurst>();
      burst->systems.resize(2);
      return go;
    });
    tw->resources().RegisterTemplate("Plain", [](World& w) { return ui::CreateObject(w, "Plain", nullptr); });
    canvas = ui::CreateCanvas(tw.world(), "Canvas");
    manager = tw->CreateObject("UIParticles")->AddComponent<UIParticleManager>();
    manager->unlockUIParticle = "Burst";
    manager->particleDisableTime = 1.0f;
    tw.Step();
  }
  GameObject* Burst() { return tw->Find("Burst"); }
};

TEST_F(UIBursts, BurstPlaysOnTheWidgetAndIsDestroyedAfterItsTime) {
  Image* image = ui::CreateImage(tw.world(), "Gauge", &canvas->transform(), {80, 80}, Color(1, 1, 1, 1));
  Button* button = ui::CreateButton(tw.world(), "Throw", &canvas->transform(), "Throw", {200, 80}, Color(1, 1, 1, 1));
  // Moved away from where it was created, so the position check below fails if the burst does not
  // follow its widget.
  image->transform().SetPosition({300, 400, 0});
  for (Component* widget : {static_cast<Component*>(image), static_cast<Component*>(button)}) {
    SCOPED_TRACE(widget->name());
    // The button round expects exactly two log lines, so whatever was captured earlier has to go
    // first.
    tw->trace().ClearCaptured();
    if (widget == image)
      manager->SpawnUIParticleOnImage(image);
    else
      manager->SpawnUIParticleOnButton(button);
    GameObject* burst = Burst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform().parent(), &widget->transform());
    EXPECT_TRUE(Equal(burst->transform().position(), widget->transform().position()));
    EXPECT_TRUE(burst->GetComponent<UIParticleBurst>()->isPlaying());
    if (widget == button) {
      auto lines = tw.LogLines();
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], "2");  // the effect's particle systems
      EXPECT_EQ(lines[1], "Unlock particle found");
    } else {
      EXPECT_TRUE(tw.LogLines().empty());
    }
    tw.Step(9);  // 0.9 s
    EXPECT_NE(Burst(), nullptr);
    // This makes 1.1 s. The checks stand at 0.9 s and 1.1 s, clear of the exact limit, where
    // rounding in the summed frame times could decide.
    tw.Step(2);
    EXPECT_EQ(Burst(), nullptr);
  }
}

TEST_F(UIBursts, MissingWidgetLogsAndABurstWithoutEffectStays) {
  manager->SpawnUIParticleOnImage(nullptr);
  manager->SpawnUIParticleOnButton(nullptr);
  EXPECT_EQ(tw.LogLines(), (std::vector<std::string>{"Image is null!", "Button is null!"}));
  EXPECT_EQ(tw->Find("Burst"), nullptr);

  manager->unlockUIParticle = "Plain";
  Image* image = ui::CreateImage(tw.world(), "Gauge", &canvas->transform(), {80, 80}, Color(1, 1, 1, 1));
  manager->SpawnUIParticleOnImage(image);
  // Three times the disable time, so a timed removal would have happened by now.
  tw.RunFor(3);
  EXPECT_NE(tw->Find("Plain"), nullptr);  // only bursts that carry the effect are timed out
}

}  // namespace

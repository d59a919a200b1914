#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"
#include "src/presentation/SlowMotionVignette.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Duel : ::testing::Test {
  test::TestWorld tw;
  PreferencesStore prefs;
  content::SceneError error;

  void SetUp() override {
    tw->trace().SetCapture(true);
    tw->SetService<PreferencesStore>(&prefs);
    tw->SetService<content::SceneError>(&error);
    tw->resources().SetDataDirectories({DEFLECT_TEST_DATA_DIR});
    tw->SetSceneBuilder(&content::BuildGameScene);
    tw->LoadScene();
    tw.Step();
    ASSERT_FALSE(error.failed()) << error.message;
  }
};

TEST_F(Duel, Debug) {
  auto* v = tw->Find("SlowMotionVignette")->GetComponent<SlowMotionVignette>();
  GameManager::instance->SwipeLeftQuicktimeAction.Invoke();
  tw.Step(30);
  Image* img = v->image.get();
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(img->enabled());
  EXPECT_GT(img->color.a, 0.9f);
  EXPECT_GT(v->level(), 0.9f);
}

}  // namespace

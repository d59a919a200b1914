#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/game/WayPointMovementController.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The real scene over a level of three fighting tiles, played by killing every enemy through
// its interface.
struct Checkpoints : ::testing::Test {
  test::TestWorld tw{1.0f / 50.0f};
  PreferencesStore prefs;
  content::SceneError error;
  GameObject* player = nullptr;

  void SetUp() override {
    tw->SetService<PreferencesStore>(&prefs);
    tw->SetService<content::SceneError>(&error);
    tw->resources().SetDataDirectories({DEFLECT_SCENARIO_DATA_DIR, DEFLECT_TEST_DATA_DIR});
    tw->SetSceneBuilder(&content::BuildGameScene);
    tw->LoadScene();
    tw.Step();
    ASSERT_FALSE(error.failed()) << error.message;
    player = GameManager::instance->PlayerCharacter.get();
    tw->Find("PlayButton")->GetComponent<Button>()->onClick.Invoke();
  }
  std::vector<EnemyBehaviour*> Enemies() { return tw->FindObjectsOfType<EnemyBehaviour>(); }
  void KillAll() {
    for (EnemyBehaviour* e : Enemies()) e->Kill();
  }
  bool Invincible() { return PlayerManager::instance->PlayerInvincible(); }
  std::vector<std::string> CheckpointEvents() {
    std::vector<std::string> out;
    for (const Json& e : tw.Events("checkpoint"))
      out.push_back(e["event"].get<std::string>() + std::to_string(e["index"].get<int>()));
    return out;
  }
};

TEST_F(Checkpoints, EachCompletionWalksThePlayerAndTheFourthSpawnWins) {
  ASSERT_EQ(Enemies().size(), 3u);  // the first tile's row of three
  std::vector<Vector3> checkpointPositions;
  for (int k = 0; k < 3; ++k) {
    tw.Step();  // the kills of the previous round are gone
    ASSERT_FALSE(Enemies().empty()) << "checkpoint " << k;
    // Where this checkpoint stands: its enemies' grid corner is G ahead of it along x and z.
    checkpointPositions.push_back(tw->FindObjectsOfType<CheckPoint>()[2 - k]->transform().position());
    KillAll();
    EXPECT_TRUE(Invincible()) << "invincible from the completion on";
    Vector3 start = player->transform().position();
    // 1 s of game time: the next spawn and the walk's start fall together.
    tw.RunFor(0.98f);
    EXPECT_TRUE(Equal(player->transform().position(), start)) << "standing still for 1 s";
    tw.RunFor(0.06f);
    EXPECT_FALSE(Equal(player->transform().position(), start)) << "walking after 1 s";
    // The walk ends within stopping distance of the checkpoint plus the offset.
    Vector3 goal = checkpointPositions[k] + WayPointMovementController::instance->_offset;
    for (int i = 0; i < 600 && Invincible(); ++i) tw.Step();
    EXPECT_FALSE(Invincible());
    EXPECT_LE(Distance(player->transform().position(), goal),
              WayPointMovementController::instance->stoppingDistance + 1e-3f);
  }
  // No checkpoint left: the spawn after the last completion wins; the end screen 2 s later.
  tw.Step();
  EXPECT_TRUE(Enemies().empty());
  std::vector<std::string> want{"spawned0", "complete0", "spawned1", "complete1", "spawned2", "complete2"};
  EXPECT_EQ(CheckpointEvents(), want);
  auto progression = tw.Events("analytics");
  ASSERT_FALSE(progression.empty());
  EXPECT_EQ(progression.back().value("status", ""), "complete");
  tw.RunFor(2.05f);
  EXPECT_TRUE(tw->Find("EndScreen") && tw->Find("EndScreen")->activeInHierarchy());
}

// Shooters are fought by deflecting their bullets: a tap on one does nothing to it.
TEST_F(Checkpoints, ATapOnAShooterLeavesItStanding) {
  tw.Step();
  std::vector<EnemyBehaviour*> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 3u);
  Ref<EnemyBehaviour> target(enemies[1]);
  Vector3 torso = target->transform().position() + Vector3(0, 1.3f, 0);
  Vector3 screen = Camera::main()->WorldToScreenPoint(torso);
  tw.TouchBegan({screen.x, screen.y});
  tw.Step(2);
  tw.TouchEnded({screen.x, screen.y});
  tw.Step(2);
  EXPECT_TRUE(target);
  EXPECT_EQ(Enemies().size(), 3u);
}

TEST_F(Checkpoints, ThreeLostLivesFailTheLevelOnce) {
  for (int i = 0; i < 4; ++i) PlayerManager::instance->LifeLostAction.Invoke();
  EXPECT_EQ(PlayerManager::instance->CurrentLives(), -1);
  tw.RunFor(2.1f);
  int failsShown = 0;
  for (const Json& e : tw.Events("panel"))
    if (e["name"] == "FailScreen" && e["active"] == true) ++failsShown;
  EXPECT_EQ(failsShown, 1);
  auto lives = tw.Events("lives");
  ASSERT_EQ(lives.size(), 5u);  // 3 at the start, then one per loss
  EXPECT_EQ(lives.back()["value"], -1);
}

}  // namespace

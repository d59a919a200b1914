#include <gtest/gtest.h>

#include <vector>

#include "src/game/GameManager.h"
#include "src/game/SpawnManager.h"
#include "tests/src/game/checkpoints/EnemyTemplates.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A game manager, a spawner and three one-enemy checkpoints laid along z.
struct Spawner : ::testing::Test {
  test::TestWorld tw{0.02};
  GameManager* gm = nullptr;
  SpawnManager* spawner = nullptr;
  std::vector<CheckPoint*> checkpoints;
  int wins = 0;

  void SetUp() override {
    RegisterStillEnemies(tw.world());
    gm = tw->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->WinAction.Add([this] { ++wins; });
    spawner = tw->CreateObject("Spawner")->AddComponent<SpawnManager>();
    gm->spawnerObject = spawner;
    for (int i = 0; i < 3; ++i) {
      GameObject* go = tw->CreateObject("CheckPoint");
      go->transform().SetPosition({0, 0, 20.0f * i});
      auto* cp = go->AddComponent<CheckPoint>();
      cp->gridData.Length = cp->gridData.Width = 1;
      checkpoints.push_back(cp);
    }
    spawner->FetchSpawnPoints();
    tw.Step();
  }
  // z of the enemies standing now.
  std::vector<float> EnemiesZ() {
    std::vector<float> z;
    for (StillEnemy* e : StillEnemiesInOrder(tw.world())) z.push_back(e->transform().position().z);
    return z;
  }
  void KillAll() {
    for (StillEnemy* e : StillEnemiesInOrder(tw.world())) e->Kill();
  }
};

TEST_F(Spawner, EachCompletionSpawnsTheNextOneSecondLaterAndTheFourthSpawnWins) {
  spawner->Spawn();
  EXPECT_EQ(EnemiesZ(), std::vector<float>{0});
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    KillAll();
    EXPECT_EQ(spawner->CheckPointIndex(), k);
    tw.RunFor(0.98f);
    EXPECT_TRUE(EnemiesZ().empty()) << "nothing before 1 s";
    EXPECT_EQ(wins, 0);
    tw.RunFor(0.02f);
    if (k < 3) {
      EXPECT_EQ(EnemiesZ(), std::vector<float>{20.0f * k});
    }
  }
  EXPECT_EQ(wins, 1);
  EXPECT_FALSE(spawner->gameObject().activeSelf());
  EXPECT_TRUE(EnemiesZ().empty());
}

TEST_F(Spawner, ACompletionDuringThePendingSpawnRestartsTheDelay) {
  spawner->Spawn();
  KillAll();
  tw.RunFor(0.5f);
  spawner->CheckPointComplete();  // as a second checkpoint completing within the second
  tw.RunFor(0.9f);
  EXPECT_TRUE(EnemiesZ().empty()) << "the first delayed spawn was stopped";
  tw.RunFor(0.12f);
  EXPECT_EQ(EnemiesZ(), std::vector<float>{40});
}

// A level lost stays lost: deaths after the fail (a deflected bullet still flying) complete no
// checkpoint, and the spawner's win, or a second fail, does nothing.
TEST_F(Spawner, AfterTheFailNoCheckpointCompletesAndNothingWins) {
  spawner->Spawn();
  gm->InvokeFailAction();
  EXPECT_TRUE(gm->LevelFailed());
  tw->trace().SetCapture(true);  // what follows the fail
  KillAll();
  tw.RunFor(1.5f);
  EXPECT_EQ(spawner->CheckPointIndex(), 0);
  EXPECT_TRUE(EnemiesZ().empty()) << "the next checkpoint never spawns";
  gm->InvokeWinAction();
  gm->InvokeFailAction();
  EXPECT_EQ(wins, 0);
  int fails = 0;  // the first fail's report may be written a frame late
  for (const Json& line : tw->trace().captured()) {
    const std::string text = line.dump();
    EXPECT_EQ(text.find("complete"), std::string::npos) << text;
    if (text.find("fail") != std::string::npos) ++fails;
  }
  EXPECT_LE(fails, 1);
}

}  // namespace

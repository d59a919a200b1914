#include "content/GameScene.h"

#include "content/GameData.h"
#include "content/templates/CameraRig.h"
#include "content/templates/DuelOverlay.h"
#include "content/templates/Effects.h"
#include "content/templates/Enemies.h"
#include "content/templates/Managers.h"
#include "content/templates/Player.h"
#include "content/templates/PlayerRig.h"
#include "content/templates/Saber.h"
#include "content/templates/Screens.h"
#include "content/templates/Shooters.h"
#include "content/templates/Tiles.h"
#include "content/templates/Walkers.h"
#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/PlayerPrefs.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerManager.h"
#include "src/game/SpawnManager.h"
#include "src/sword/Sword.h"

using namespace engine;

namespace content {

namespace {

// The end report of a headless run: the stored level and the lives left.
void AddEndReport(World& world) {
  AppSettings* settings = world.GetService<AppSettings>();
  if (!settings) return;
  settings->endFields["gameflow"] = [](Json& f) {
    f["currentLevel"] = PlayerPrefs::GetInt("CurrentLevel", 0);
    f["lives"] = PlayerManager::instance ? PlayerManager::instance->CurrentLives() : 0;
    World* w = World::Current();
    SpawnManager* spawner = w ? w->FindObjectOfType<SpawnManager>(true) : nullptr;
    f["checkPointIndex"] = spawner ? spawner->CheckPointIndex() : 0;
    if (GameManager* gm = GameManager::instance; gm && gm->PlayerCharacter) {
      Vector3 p = gm->PlayerCharacter->transform().position();
      f["playerPosition"] = {p.x, p.y, p.z};
    }
    f["invincible"] = PlayerManager::instance && PlayerManager::instance->PlayerInvincible();
  };
}

}  // namespace

void RegisterGameTemplates(World& world) {
  RegisterTileTemplates(world);
  RegisterEnemyTemplates(world);
  RegisterShooterTemplates(world);
  RegisterWalkerTemplates(world);
  RegisterEffectTemplates(world);
  RegisterPlayerTemplates(world);
  RegisterScreenTemplates(world);
}

bool CheckGameData(World& world, std::string* message) {
  GameData data;
  return ReadGameData(world, &data, message);
}

void BuildGameScene(World& world) {
  GameData data;
  std::string message;
  if (!ReadGameData(world, &data, &message)) {
    // Reported once: to the one who asked for the report (the app prints it), else the log.
    if (auto* report = world.GetService<SceneError>())
      report->message = message;
    else
      Debug::LogError("data", message);
    return;
  }
  if (!world.resources().HasTemplate(ResourcesTilePath::DefaultTilePath)) RegisterGameTemplates(world);

  // Created phase. Creation order is the order of every later phase too, so it is chosen
  // (docs/game-flow.md): the game manager first and the player rig after it, so the waypoint
  // mover's time scale of 1.5 holds; the player manager before the screens, so a lost life is
  // counted before the label reads it; the reporters before the level loader, so the game
  // start is reported before the level start.
  GameManager* gm = BuildGameManager(world, data.tuning);
  BuildPools(world);
  SpawnManager* spawner = BuildSpawner(world);
  PlayerRig player = BuildPlayerRig(world, data.tuning);
  GameObject* cameraRig = BuildCameraRig(world, data.tuning, player.root);
  Sword* saber = BuildSaber(world, data.tuning, cameraRig->transform());
  player.root->GetComponent<PlayerManager>()->m_sword = saber;
  AddSwordPose(world, data.tuning, saber->gameObject());
  BuildSun(world, data.tuning);
  BuildScreens(world, gm, data.tuning);
  BuildHud(world, data.tuning);
  BuildDuelOverlay(world, data.tuning);
  BuildLevelLoader(world, data.tuning, std::move(data.levels), spawner, player.mover);

  gm->spawnerObject = spawner;
  gm->PlayerCharacter = player.root;
  AddEndReport(world);
}

}  // namespace content

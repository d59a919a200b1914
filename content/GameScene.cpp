#include "content/GameScene.h"

#include <cassert>

#include "content/GameData.h"
#include "content/templates/Screens.h"
#include "content/templates/CameraRig.h"
#include "content/templates/PlayerRig.h"
#include "content/templates/Effects.h"
#include "content/templates/Enemies.h"
#include "content/templates/Tiles.h"
#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/analytics/AnalyticsSdkInit.h"
#include "src/analytics/SocialSdkInit.h"
#include "src/enemies/StandInTapKiller.h"
#include "src/input/InputSystem.h"
#include "src/game/SpawnManager.h"
#include "src/game/WayPointMovementController.h"
#include "src/player/HealthBarHandler.h"
#include "src/presentation/CameraFollow.h"
#include "src/presentation/CameraMovement.h"
#include "src/presentation/CameraShake.h"
#include "src/presentation/ObjectPooler.h"
#include "src/presentation/ParticlePooler.h"
#include "src/presentation/UIParticleManager.h"
#include "src/presentation/VFXManager.h"
#include "src/game/GameManager.h"
#include "src/game/LevelLoader.h"
#include "src/game/PlayerManager.h"
#include "src/player/Hand.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "src/ui/UINavigationController.h"
#include "engine/navigation/NavMeshSurface.h"

using namespace engine;

namespace content {

namespace {

// Pools by index: 0 rifle bullets, 1 glove projectiles, 2 explosions (drawn by nobody),
// 3 deflection sparks, 4 saber-throw hits.
void BuildPools(World& world) {
  GameObject* pools = world.CreateObject("Pools");
  auto* pooler = pools->AddComponent<ObjectPooler>();
  pooler->PoolObjectList = {{"Bullet", {}, 24},
                            {"GloveProjectile", {}, 8},
                            {"Explosion", {}, 3},
                            {"DeflectionSpark", {}, 8},
                            {"ThrowHitEffect", {}, 6}};
  auto* particles = pools->AddComponent<ParticlePooler>();
  particles->ParticleTemplateList = {{"Confetti", {}, 2}, {"Sparkle", {}, 4}, {"Explosion", {}, 3}};
  pools->AddComponent<VFXManager>();
  // Every caller draws by id: a list out of step with the ids is a programming error.
  const std::string wrong = PoolTemplateMismatch(*pooler, *particles);
  if (!wrong.empty()) Debug::LogError("pools", wrong);
  assert(wrong.empty() && "pool lists out of step with the pool ids");
}

// The main camera behind and above the player, and the sun.
void BuildCameraAndLight(World& world, const Tuning& tuning, GameObject* player) {
  // The follower moves the rig in world space; the shake jitters the camera inside it.
  CameraRigDef look;
  tuning.Apply(kCameraRigTuning, look);
  GameObject* rig = world.CreateObject("CameraRig");
  auto* cf = rig->AddComponent<CameraFollow>();
  tuning.Apply(kCameraFollowTuning, *cf);
  cf->SetTarget(player);
  rig->transform().SetPositionAndRotation(player->transform().position() + cf->offset, Euler(look.pitch, 0, 0));
  rig->AddComponent<CameraMovement>();
  GameObject* cam = world.CreateObject("MainCamera", &rig->transform());
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = look.fieldOfView;
  camera->backgroundColor = look.backgroundColor;
  tuning.Apply(kCameraShakeTuning, *cam->AddComponent<CameraShake>());

  SunDef sunDef;
  tuning.Apply(kSunTuning, sunDef);
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(Euler(sunDef.pitch, sunDef.yaw, 0));
  auto* light = sun->AddComponent<Light>();
  light->color = sunDef.color;
  light->intensity = sunDef.intensity;
  light->shadowStrength = sunDef.shadowStrength;
  light->ambient = sunDef.ambient;
  light->rim = sunDef.rim;
  light->shadowDistance = sunDef.shadowDistance;
}

}  // namespace

void RegisterGameTemplates(World& world) {
  RegisterTileTemplates(world);
  RegisterEnemyTemplates(world);
  RegisterEffectTemplates(world);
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
    if (auto* report = world.GetService<SceneError>()) report->message = message;
    Debug::LogError("data", message);
    return;
  }
  if (!world.resources().HasTemplate(ResourcesTilePath::DefaultTilePath)) RegisterGameTemplates(world);

  // Created phase. Creation order is the order of every later phase too, so it is chosen:
  // - the player manager before the screens, so a lost life is counted before the label reads it;
  // - the analytics manager before the level loader, so the game start is reported first;
  // - the waypoint mover (when it joins) after the game manager, so its time scale of 1.5 holds.
  GameObject* managers = world.CreateObject("GameManager");
  auto* gm = managers->AddComponent<GameManager>();
  data.tuning.Apply(kGameManagerTuning, *gm);
  managers->AddComponent<InputSystem>();
  managers->AddComponent<AnalyticsSdkInit>();
  managers->AddComponent<SocialSdkInit>();
  managers->AddComponent<AnalyticsManager>();
  GameObject* nav = world.CreateObject("NavMeshSurface");
  gm->m_navmeshSurface = nav->AddComponent<NavMeshSurface>();
  BuildPools(world);
  auto* spawner = world.CreateObject("SpawnManager")->AddComponent<SpawnManager>();
  gm->spawnerObject = spawner;

  GameObject* player = world.CreateObject("Player");
  PlayerRigDef rig;
  data.tuning.Apply(kPlayerRigTuning, rig);
  player->transform().SetPosition(rig.position);
  auto* pm = player->AddComponent<PlayerManager>();
  data.tuning.Apply(kPlayerManagerTuning, *pm);
  GameObject* swordObject = world.CreateObject("Sword", &player->transform());
  auto* sword = swordObject->AddComponent<Sword>();
  GameObject* handObject = world.CreateObject("Hand", &player->transform());
  auto* hand = handObject->AddComponent<Hand>();
  pm->m_sword = sword;
  pm->m_hand = hand;
  gm->PlayerCharacter = player;
  // Created after the game manager, so the mover's time scale of 1.5 is the one in force.
  auto* mover = player->AddComponent<WayPointMovementController>();
  // Until the saber fights, a tap on a stand-in enemy strikes it down.
  player->AddComponent<StandInTapKiller>();
  data.tuning.Apply(kWayPointMovementTuning, *mover);
  BuildCameraAndLight(world, data.tuning, player);

  BuildScreens(world, gm);
  GameObject* hud = world.CreateObject("HUDFeedback");
  data.tuning.Apply(kHealthBarHandlerTuning, *hud->AddComponent<HealthBarHandler>());
  auto* bursts = hud->AddComponent<UIParticleManager>();
  bursts->unlockUIParticle = std::string(kUnlockBurstTemplate);
  data.tuning.Apply(kUIParticleManagerTuning, *bursts);

  GameObject* loaderObject = world.CreateObject("LevelLoader");
  auto* loader = loaderObject->AddComponent<LevelLoader>();
  loader->levelDataList = std::move(data.levels);
  data.tuning.Apply(kLevelLoaderTuning, *loader);
  loader->spawnerObject = spawner;
  loader->PlayerObject = mover;

  // The end report of a headless run: the stored level and the lives left.
  if (auto* settings = world.GetService<AppSettings>()) {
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
}

}  // namespace content

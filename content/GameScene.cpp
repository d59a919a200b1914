#include "content/GameScene.h"

#include <cassert>

#include "content/Screens.h"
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

struct GameData {
  std::vector<LevelData> levels;
  const Json* tuning = nullptr;
};

const Json& Section(const Json* tuning, const char* name) {
  static const Json empty = Json::object();
  if (!tuning || !tuning->contains(name)) return empty;
  return (*tuning)[name];
}

// The authored value types of the tuning file; a wrong type names its place.
bool CheckTuning(const Json& tuning, std::string* where) {
  struct Field {
    const char* section;
    const char* field;
    enum { Int, Number, Vector3 } kind;
  };
  static const Field kFields[] = {
      {"GameManager", "playerHitPoints", Field::Int},     {"GameManager", "bossHitPoints", Field::Int},
      {"GameManager", "parriesBeforeAttackMode", Field::Int}, {"GameManager", "AttackModeTime", Field::Number},
      {"GameManager", "TimeToParry", Field::Number},      {"LevelLoader", "spawnPosition", Field::Vector3},
      {"LevelLoader", "nextSpawnPointOffset", Field::Vector3}, {"PlayerManager", "maxLives", Field::Int},
      {"Player", "position", Field::Vector3},
      {"WayPointMovementController", "_offset", Field::Vector3}, {"WayPointMovementController", "speed", Field::Number},
      {"WayPointMovementController", "stoppingDistance", Field::Number},
      {"CameraFollow", "offset", Field::Vector3}, {"CameraFollow", "zoomInOffset", Field::Vector3},
      {"CameraFollow", "smoothSpeed", Field::Number}, {"CameraFollow", "zoomedSmoothSpeed", Field::Number},
      {"CameraFollow", "zoomOutDelay", Field::Number}, {"CameraFollow", "pitch", Field::Number},
      {"CameraShake", "shakeDuration", Field::Number}, {"CameraShake", "shakeAmount", Field::Number},
      {"HealthBarHandler", "lerpSpeed", Field::Number}, {"UIParticleManager", "particleDisableTime", Field::Number},
  };
  if (!tuning.is_object()) {
    *where = "expected an object of component sections";
    return false;
  }
  for (const Field& f : kFields) {
    if (!tuning.contains(f.section)) continue;
    const Json& s = tuning[f.section];
    if (!s.is_object()) {
      *where = std::string(f.section) + ": expected an object of fields";
      return false;
    }
    if (!s.contains(f.field)) continue;
    const Json& v = s[f.field];
    bool ok = false;
    const char* want = "";
    switch (f.kind) {
      case Field::Int: ok = v.is_number_integer(); want = "an integer"; break;
      case Field::Number: ok = v.is_number(); want = "a number"; break;
      case Field::Vector3:
        ok = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
        want = "a list of three numbers";
        break;
    }
    if (!ok) {
      *where = std::string(f.section) + "." + f.field + ": expected " + want;
      return false;
    }
  }
  return true;
}

bool ReadGameData(World& world, GameData* data, std::string* message) {
  Resources& res = world.resources();
  DataError err;
  const Json* levels = res.LoadJson("levels.json", &err);
  if (!levels) {
    *message = err.text();
    return false;
  }
  std::string where;
  if (!ReadLevelList(*levels, &data->levels, &where)) {
    *message = res.FindDataFile("levels.json") + ": " + where;
    return false;
  }
  data->tuning = res.LoadJson("tuning.json", &err);
  if (!data->tuning) {
    *message = err.text();
    return false;
  }
  if (!CheckTuning(*data->tuning, &where)) {
    *message = res.FindDataFile("tuning.json") + ": " + where;
    return false;
  }
  const Json* tiles = res.LoadJson("tiles.json", &err);
  if (!tiles) {
    *message = err.text();
    return false;
  }
  if (!tiles->is_object()) {
    *message = res.FindDataFile("tiles.json") + ": expected an object keyed by tile template path";
    return false;
  }
  for (auto it = tiles->begin(); it != tiles->end(); ++it) {
    TileCheckpoint checkpoint;
    if (!ReadTileCheckpoint(it.value(), &checkpoint, &where)) {
      *message = res.FindDataFile("tiles.json") + ": " + it.key() + ": " + where;
      return false;
    }
  }
  // Enemy tuning is optional; when present it must at least be an object of kinds.
  if (!res.FindDataFile("enemies.json").empty()) {
    const Json* enemies = res.LoadJson("enemies.json", &err);
    if (!enemies) {
      *message = err.text();
      return false;
    }
    if (!enemies->is_object()) {
      *message = res.FindDataFile("enemies.json") + ": expected an object keyed by enemy template path";
      return false;
    }
  }
  return true;
}

Vector3 ReadVector(const Json& section, const char* field, Vector3 fallback) {
  if (!section.contains(field)) return fallback;
  const Json& v = section[field];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

float ReadFloat(const Json& section, const char* field, float fallback) {
  return section.contains(field) ? section[field].get<float>() : fallback;
}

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
void BuildCameraAndLight(World& world, const Json* tuning, GameObject* player) {
  const Json& follow = Section(tuning, "CameraFollow");
  const Json& shake = Section(tuning, "CameraShake");
  // Look-only values the data check does not know: a wrong type falls back with a warning.
  auto look = [](const Json& section, const char* name, const char* field, float fallback) {
    if (!section.contains(field)) return fallback;
    if (section[field].is_number()) return section[field].get<float>();
    Debug::LogWarning("render", std::string("tuning.json ") + name + "." + field + ": expected a number");
    return fallback;
  };
  // The follower moves the rig in world space; the shake jitters the camera inside it.
  GameObject* rig = world.CreateObject("CameraRig");
  auto* cf = rig->AddComponent<CameraFollow>();
  cf->offset = ReadVector(follow, "offset", {0, 3.4f, -6.0f});
  cf->smoothSpeed = ReadFloat(follow, "smoothSpeed", 4.0f);
  cf->SetTarget(player);
  cf->SetZoom(ReadVector(follow, "zoomInOffset", {0, 2.4f, -3.8f}), ReadFloat(follow, "zoomedSmoothSpeed", 3.0f),
              ReadFloat(follow, "zoomOutDelay", 1.0f));
  rig->transform().SetPositionAndRotation(player->transform().position() + cf->offset,
                                          Euler(ReadFloat(follow, "pitch", 12.0f), 0, 0));
  rig->AddComponent<CameraMovement>();
  GameObject* cam = world.CreateObject("MainCamera", &rig->transform());
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  // A narrower lens than the default brings the fight ahead closer; the sky matches the haze
  // the scenery fades into.
  camera->fieldOfView = look(follow, "CameraFollow", "fieldOfView", 50.0f);
  camera->backgroundColor = Color::Hex(0x9ad6f5);
  auto* cs = cam->AddComponent<CameraShake>();
  cs->shakeDuration = ReadFloat(shake, "shakeDuration", 0.35f);
  cs->shakeAmount = ReadFloat(shake, "shakeAmount", 0.25f);

  GameObject* sun = world.CreateObject("Sun");
  // A warm afternoon sun from behind the left shoulder: shadows fall ahead and to the right,
  // where they read against the path. A sky-blue ambient keeps the shaded sides colourful.
  const Json& sunTuning = Section(tuning, "Sun");
  sun->transform().SetRotation(Euler(look(sunTuning, "Sun", "pitch", 48.0f), look(sunTuning, "Sun", "yaw", 30.0f), 0));
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xfff1d8);
  light->intensity = look(sunTuning, "Sun", "intensity", 1.0f);
  light->shadowStrength = 0.6f;
  light->ambient = Color::Hex(0x6a86a8);
  light->rim = Color::Hex(0xfff4e0);
  light->shadowDistance = 45;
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
  gm->ApplyTuning(Section(data.tuning, "GameManager"));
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
  player->transform().SetPosition(ReadVector(Section(data.tuning, "Player"), "position", {0, 0, 0}));
  auto* pm = player->AddComponent<PlayerManager>();
  pm->ApplyTuning(Section(data.tuning, "PlayerManager"));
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
  const Json& moverTuning = Section(data.tuning, "WayPointMovementController");
  mover->_offset = ReadVector(moverTuning, "_offset", mover->_offset);
  mover->speed = ReadFloat(moverTuning, "speed", mover->speed);
  mover->stoppingDistance = ReadFloat(moverTuning, "stoppingDistance", 0.5f);
  BuildCameraAndLight(world, data.tuning, player);

  BuildScreens(world, gm);
  GameObject* hud = world.CreateObject("HUDFeedback");
  hud->AddComponent<HealthBarHandler>()->lerpSpeed =
      ReadFloat(Section(data.tuning, "HealthBarHandler"), "lerpSpeed", 6.0f);
  auto* bursts = hud->AddComponent<UIParticleManager>();
  bursts->unlockUIParticle = std::string(kUnlockBurstTemplate);
  bursts->particleDisableTime = ReadFloat(Section(data.tuning, "UIParticleManager"), "particleDisableTime", 1.5f);

  GameObject* loaderObject = world.CreateObject("LevelLoader");
  auto* loader = loaderObject->AddComponent<LevelLoader>();
  const Json& loaderTuning = Section(data.tuning, "LevelLoader");
  loader->levelDataList = std::move(data.levels);
  loader->spawnPosition = ReadVector(loaderTuning, "spawnPosition", loader->spawnPosition);
  loader->nextSpawnPointOffset = ReadVector(loaderTuning, "nextSpawnPointOffset", loader->nextSpawnPointOffset);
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

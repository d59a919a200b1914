#include "content/GameScene.h"

#include "content/Screens.h"
#include "content/templates/Tiles.h"
#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"
#include "engine/platform/PlayerPrefs.h"
#ifdef DEFLECT_HAS_ANALYTICS
#include "src/analytics/AnalyticsManager.h"
#endif
#include "src/game/GameManager.h"
#include "src/game/LevelLoader.h"
#include "src/game/PlayerManager.h"
#include "src/player/Hand.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "src/ui/UINavigationController.h"
#ifdef DEFLECT_HAS_NAVIGATION
#include "engine/navigation/NavMeshSurface.h"
#endif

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
  return true;
}

Vector3 ReadVector(const Json& section, const char* field, Vector3 fallback) {
  if (!section.contains(field)) return fallback;
  const Json& v = section[field];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

void RegisterGameTemplates(World& world) { RegisterTileTemplates(world); }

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
#ifdef DEFLECT_HAS_ANALYTICS
  managers->AddComponent<AnalyticsManager>();
#endif
#ifdef DEFLECT_HAS_NAVIGATION
  GameObject* nav = world.CreateObject("NavMeshSurface");
  gm->m_navmeshSurface = nav->AddComponent<NavMeshSurface>();
#endif

  GameObject* player = world.CreateObject("Player");
  auto* pm = player->AddComponent<PlayerManager>();
  pm->ApplyTuning(Section(data.tuning, "PlayerManager"));
  GameObject* swordObject = world.CreateObject("Sword", &player->transform());
  auto* sword = swordObject->AddComponent<Sword>();
  GameObject* handObject = world.CreateObject("Hand", &player->transform());
  auto* hand = handObject->AddComponent<Hand>();
  pm->m_sword = sword;
  pm->m_hand = hand;
  gm->PlayerCharacter = player;
  // The waypoint mover goes on the player here and becomes the loader's PlayerObject.

  BuildScreens(world, gm);

  GameObject* loaderObject = world.CreateObject("LevelLoader");
  auto* loader = loaderObject->AddComponent<LevelLoader>();
  const Json& loaderTuning = Section(data.tuning, "LevelLoader");
  loader->levelDataList = std::move(data.levels);
  loader->spawnPosition = ReadVector(loaderTuning, "spawnPosition", loader->spawnPosition);
  loader->nextSpawnPointOffset = ReadVector(loaderTuning, "nextSpawnPointOffset", loader->nextSpawnPointOffset);
  // The checkpoint spawner becomes the loader's and the game manager's spawnerObject here.

  // The end report of a headless run: the stored level and the lives left.
  if (auto* settings = world.GetService<AppSettings>()) {
    settings->endFields["gameflow"] = [](Json& f) {
      f["currentLevel"] = PlayerPrefs::GetInt("CurrentLevel", 0);
      f["lives"] = PlayerManager::instance ? PlayerManager::instance->CurrentLives() : 0;
    };
  }
}

}  // namespace content

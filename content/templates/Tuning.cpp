/*
 * Walks kTuningSections at compile time, once to check a parsed tuning.json and once to list its
 * fields for the docs, so a new entry in that tuple reaches both. A section's Type picks the field
 * functions, which need the complete class; hence the long list of includes, where Tuning.h only
 * forward-declares. PlayTuning checks nothing itself: the file has to pass CheckTuning before its
 * values are applied.
 */
#include "content/templates/Tuning.h"

#include "content/templates/CameraRig.h"
#include "content/templates/FanTrap.h"
#include "content/templates/PlayerRig.h"
#include "src/game/GameManager.h"
#include "src/game/LevelLoader.h"
#include "src/game/PlayerManager.h"
#include "src/game/WayPointMovementController.h"
#include "src/player/HealthBarHandler.h"
#include "src/presentation/CameraFollow.h"
#include "src/presentation/CameraShake.h"
#include "src/presentation/HVBloomEffect.h"
#include "src/input/UserInputTracker.h"
#include "src/presentation/UIParticleManager.h"
#include "engine/core/World.h"
#include "content/templates/Shooters.h"
#include "content/templates/Traps.h"
#include "src/enemies/HitFlash.h"
#include "src/enemies/Shooter.h"
#include "src/enemies/ShooterAim.h"
#include "src/traps/BoxingGlove.h"
#include "src/traps/Glove.h"
#include "src/enemies/StrokeCut.h"
#include "src/traps/TouchFloorButton.h"
#include "src/player/BoundsData.h"
#include "src/player/MoveController.h"
#include "src/player/PlayerData.h"
#include "src/player/PlayerSword.h"
#include "src/projectiles/Ak.h"
#include "src/projectiles/Bullet.h"
#include "src/enemies/Runner.h"
#include "src/player/ForceMeter.h"
#include "src/player/Hand.h"
#include "src/sword/Sword.h"
#include "src/enemies/QuicktimeUI.h"
#include "src/enemies/SaberBoss.h"
#include "src/presentation/SlowMotionVignette.h"
#include "src/autoplay/AutoplaySettings.h"

using namespace engine;

namespace content {

// Stops at the first fault. error is written without a null test, so it must point to a string. An
// empty object passes, as a missing section is no fault.
bool CheckTuning(const Json& file, std::string_view where, std::string* error) {
  if (!file.is_object()) {
    *error = std::string(where) + ": expected an object of component sections, got " + DescribeJsonValue(file);
    return false;
  }
  for (auto it = file.begin(); it != file.end(); ++it) {
    const std::string place = std::string(where) + ": " + OneLine(it.key());
    bool known = false, ok = true;
    // Once a name has matched, known makes the remaining sections return at once. Taking section
    // by value keeps decltype(section) a non-reference, so ::Type can be named.
    auto check = [&](auto section) {
      if (known || it.key() != section.name) return;
      known = true;
      ok = CheckFields<typename decltype(section)::Type>(it.value(), place, error);
    };
    std::apply([&](auto... sections) { (check(sections), ...); }, kTuningSections);
    // With where "tuning.json", a key "Gloves" matches no section and gives "tuning.json: Gloves:
    // unknown section".
    if (!known) {
      *error = place + ": unknown section";
      return false;
    }
    if (!ok) return false;
  }
  return true;
}

Tuning PlayTuning(World& world) { return Tuning(world.resources().LoadJson("tuning.json")); }

std::vector<SectionDocs> TuningDocs() {
  std::vector<SectionDocs> docs;
  auto add = [&](auto section) { docs.push_back({section.name, FieldDocs<typename decltype(section)::Type>()}); };
  // The comma fold runs left to right, so docs keeps the tuple's order.
  std::apply([&](auto... sections) { (add(sections), ...); }, kTuningSections);
  return docs;
}

}  // namespace content

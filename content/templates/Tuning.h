#pragma once
// tuning.json: the authored values of the scene's components, one section per described class.
//
// A section is named after the class whose fields it sets ("CameraShake"); the class lists
// those fields once, with range, unit and reason, in its Describe (engine/core/DataContract.h)
// and keeps each default in its member initialiser. The scene checks the whole file before it
// builds anything: an unknown section or key, a wrong type or a value out of range is a data
// error naming file, section, key and value. Then each template applies the sections of the
// components it makes; a section or key the file leaves out keeps the default.
//
// Adding a component with authored values (docs/README.md walks through it):
//   1. the class: its fields with their defaults, and
//        static void Describe(engine::Contract<MyComponent>& c) { c.Field("speed", ...); }
//   2. here: a TuningSection constant, and the constant in kTuningSections;
//   3. the template that makes the component: tuning.Apply(kMyComponentTuning, *component);
//   4. docs/data.md: the DataDocs test prints the table rows to paste (or rewrites the file).
#include <cassert>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/DataContract.h"

namespace engine {
class World;
}

class GameManager;
class PlayerManager;
class LevelLoader;
class WayPointMovementController;
class CameraFollow;
class CameraShake;
class HealthBarHandler;
class UIParticleManager;
class HVBloomEffect;
class UserInputTracker;
class Sword;
class MoveController;
class PlayerSword;
class Ak;
class Bullet;
class Shooter;
class ShooterAim;
class HitFlash;
class BoxingGlove;
class Glove;
class StrokeCut;
class TouchFloorButton;
struct PlayerData;
struct BoundsData;
class Runner;
class Hand;
class ForceMeter;
class SaberBoss;
class QuicktimeUI;
class SlowMotionVignette;
struct AutoplaySettings;

namespace content {

struct PlayerRigDef;
struct CameraRigDef;
struct SunDef;
struct FogDef;
struct ShooterFigureDef;
struct GloveTrapDef;
struct FanTrapDef;

// A section of tuning.json, typed by the described class it is read into.
template <class T>
struct TuningSection {
  using Type = T;
  const char* name;
};

inline constexpr TuningSection<GameManager> kGameManagerTuning{"GameManager"};
inline constexpr TuningSection<LevelLoader> kLevelLoaderTuning{"LevelLoader"};
inline constexpr TuningSection<PlayerManager> kPlayerManagerTuning{"PlayerManager"};
inline constexpr TuningSection<PlayerRigDef> kPlayerRigTuning{"Player"};
inline constexpr TuningSection<WayPointMovementController> kWayPointMovementTuning{"WayPointMovementController"};
inline constexpr TuningSection<CameraFollow> kCameraFollowTuning{"CameraFollow"};
inline constexpr TuningSection<CameraShake> kCameraShakeTuning{"CameraShake"};
inline constexpr TuningSection<CameraRigDef> kCameraRigTuning{"CameraRig"};
inline constexpr TuningSection<SunDef> kSunTuning{"Sun"};
inline constexpr TuningSection<HVBloomEffect> kHVBloomEffectTuning{"HVBloomEffect"};
inline constexpr TuningSection<FogDef> kFogTuning{"Fog"};
inline constexpr TuningSection<HealthBarHandler> kHealthBarHandlerTuning{"HealthBarHandler"};
inline constexpr TuningSection<UIParticleManager> kUIParticleManagerTuning{"UIParticleManager"};
inline constexpr TuningSection<UserInputTracker> kUserInputTrackerTuning{"UserInputTracker"};
inline constexpr TuningSection<Sword> kSwordTuning{"Sword"};
inline constexpr TuningSection<PlayerData> kPlayerDataTuning{"PlayerData"};
inline constexpr TuningSection<BoundsData> kBoundsDataTuning{"BoundsData"};
inline constexpr TuningSection<MoveController> kMoveControllerTuning{"MoveController"};
inline constexpr TuningSection<PlayerSword> kPlayerSwordTuning{"PlayerSword"};
inline constexpr TuningSection<Ak> kAkTuning{"Ak"};
inline constexpr TuningSection<Bullet> kBulletTuning{"Bullet"};
inline constexpr TuningSection<StrokeCut> kStrokeCutTuning{"StrokeCut"};
inline constexpr TuningSection<FanTrapDef> kFanTrapTuning{"FanTrap"};
inline constexpr TuningSection<TouchFloorButton> kTouchFloorButtonTuning{"TouchFloorButton"};
inline constexpr TuningSection<Hand> kHandTuning{"Hand"};
inline constexpr TuningSection<ForceMeter> kForceMeterTuning{"ForceMeter"};
// Read when a runner is made during play, from the file checked with the scene.
inline constexpr TuningSection<Runner> kRunnerTuning{"Runner"};
// The shooters' and the glove traps' sections are read when their templates are made during
// play, from the file checked with the scene.
inline constexpr TuningSection<Shooter> kShooterTuning{"Shooter"};
inline constexpr TuningSection<ShooterAim> kShooterAimTuning{"ShooterAim"};
inline constexpr TuningSection<ShooterFigureDef> kShooterFigureTuning{"ShooterFigure"};
inline constexpr TuningSection<HitFlash> kHitFlashTuning{"HitFlash"};
inline constexpr TuningSection<BoxingGlove> kBoxingGloveTuning{"BoxingGlove"};
inline constexpr TuningSection<Glove> kGloveTuning{"Glove"};
inline constexpr TuningSection<GloveTrapDef> kGloveTrapTuning{"GloveTrap"};
inline constexpr TuningSection<SaberBoss> kSaberBossTuning{"SaberBoss"};
inline constexpr TuningSection<QuicktimeUI> kQuicktimeUITuning{"QuicktimeUI"};
inline constexpr TuningSection<SlowMotionVignette> kSlowMotionVignetteTuning{"SlowMotionVignette"};
// Read by the autoplay bot (deflect --autoplay), not by the scene.
inline constexpr TuningSection<AutoplaySettings> kAutoplayTuning{"Autoplay"};

// Every section tuning.json may hold, in the order docs/data.md lists them.
inline constexpr std::tuple kTuningSections{
    kGameManagerTuning,    kLevelLoaderTuning,  kPlayerManagerTuning, kPlayerRigTuning,
    kWayPointMovementTuning, kCameraFollowTuning, kCameraShakeTuning,  kCameraRigTuning,
    kSunTuning,            kHVBloomEffectTuning, kFogTuning, kHealthBarHandlerTuning, kUIParticleManagerTuning,
    kUserInputTrackerTuning, kSwordTuning, kPlayerDataTuning, kBoundsDataTuning, kMoveControllerTuning,
    kPlayerSwordTuning,    kAkTuning,           kBulletTuning,       kStrokeCutTuning,    kFanTrapTuning,
    kTouchFloorButtonTuning, kHandTuning,       kForceMeterTuning,   kRunnerTuning,       kShooterTuning,
    kShooterAimTuning,     kShooterFigureTuning, kHitFlashTuning,    kBoxingGloveTuning,  kGloveTuning,
    kGloveTrapTuning,      kSaberBossTuning,    kQuicktimeUITuning,  kSlowMotionVignetteTuning, kAutoplayTuning,
};

// Checks a parsed tuning.json; false with one line naming the place (`where` is the file).
bool CheckTuning(const engine::Json& file, std::string_view where, std::string* error);

// The checked tuning, handed to the templates while the scene is built.
class Tuning {
 public:
  // No file: every component keeps its defaults.
  Tuning() = default;
  // A file that passed CheckTuning; it must outlive this view.
  explicit Tuning(const engine::Json* file) : file_(file) {}

  // Sets object's fields from its section; an absent section or key keeps the default.
  template <class T>
  void Apply(TuningSection<T> section, T& object) const {
    if (!file_) return;
    auto it = file_->find(section.name);
    if (it == file_->end()) return;
    std::string error;
    [[maybe_unused]] const bool ok = engine::ReadFields(*it, object, section.name, &error);
    assert(ok && "tuning.json is checked before the scene is built");
  }

 private:
  const engine::Json* file_ = nullptr;
};

// The world's checked tuning.json from the resource cache, for templates made during play
// (pooled copies, enemies); without the file every component keeps its defaults.
Tuning PlayTuning(engine::World& world);

// Every section with its fields, for docs/data.md.
struct SectionDocs {
  std::string name;
  std::vector<engine::FieldDoc> fields;
};
std::vector<SectionDocs> TuningDocs();

}  // namespace content

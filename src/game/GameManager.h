#pragma once
// The scene's manager and callback hub: shared combat flags and tuning, the characters paused
// and resumed together, starting the game, and winning or failing the level.
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/navigation/NavMeshSurface.h"
#include "src/game/ISpawnerInterface.h"
#include "src/input/CharacterBehaviour.h"
#include "src/input/InputType.h"

class GameManager : public engine::Component {
 public:
  static GameManager* instance;

  engine::Ref<engine::Component> spawnerObject;
  engine::Ref<engine::GameObject> PlayerCharacter;
  engine::Action<> FailAction;
  engine::Action<> WinAction;
  engine::Action<InputType> SaberBossAttackingAction;
  engine::Action<> PlayerParriedAction;
  engine::Action<> PlayerHitBySwordAction;
  engine::Action<> SwipeLeftQuicktimeAction;
  engine::Action<> SwipeRightQuicktimeAction;
  engine::Action<> PlayerAttackedBossAction;
  engine::Action<> PlayerAttacksEndedAction;
  engine::Action<> BossSpawnedAction;
  engine::Action<InputType> RunnerAttackingAction;
  engine::Action<> PlayerKilledRunnerAction;
  engine::Action<> PlayerAttackBeganAction;
  bool InBossBattle = false;
  bool InMeleeCombat = false;
  // The registered characters, read-only (the autoplay bot's eyes).
  const std::vector<engine::Ref<CharacterBehaviour>>& CharacterRefs() const { return charactersList; }

 private:
  // Room for a checkpoint's characters, made with the manager (a grid holds at most a dozen).
  static constexpr size_t kCharactersReserved = 32;
  std::vector<engine::Ref<CharacterBehaviour>> charactersList;

 public:
  // The surface rebuilt after the level is laid.
  engine::Ref<engine::NavMeshSurface> m_navmeshSurface;
  bool InvertControls = false;

 private:
  int playerHitPoints = 3;
  int bossHitPoints = 10;
  int parriesBeforeAttackMode = 3;

 public:
  float AttackModeTime = 3.0f;
  bool IsPlayerAttacking = false;
  float TimeToParry = 1.0f;

  ISpawnerInterface* m_spawner() const { return dynamic_cast<ISpawnerInterface*>(spawnerObject.get()); }
  int PlayerHitPoints() const { return playerHitPoints; }
  int BossHitPoints() const { return bossHitPoints; }
  int ParriesBeforeAttackMode() const { return parriesBeforeAttackMode; }

  void SuscribeBehaviour(CharacterBehaviour* behaviour);
  void UnSuscribeBehaviour(CharacterBehaviour* behaviour);
  void PauseCharacters();
  void UnPauseCharacters();
  void StartGame();
  // A lost level stays lost: after the fail, a win does nothing (a deflected bullet still in
  // flight may kill the last enemy after the last life is gone), nor does another fail.
  void InvokeWinAction();
  void InvokeFailAction();
  // Lost: the fight is over, no checkpoint completes and no turn is handed.
  bool LevelFailed() const { return levelFailed; }
  // The game manager of the scene has lost its level (false without one).
  static bool CurrentLevelFailed() { return instance && instance->levelFailed; }
  void IncrementLevelNum();
  void ReloadScene();

  // Rebuilds the navigation mesh of m_navmeshSurface (nothing when it is empty).
  void RebuildNavMesh();

  // The authored values (tuning.json "GameManager"); the private counts have no setter.
  static void Describe(engine::Contract<GameManager>& c) {
    c.Field("playerHitPoints", &GameManager::playerHitPoints, {1, 1000}, "", "the saber's hit points at the start")
        .Field("bossHitPoints", &GameManager::bossHitPoints, {1, 1000}, "", "the saber boss's hit points")
        .Field("parriesBeforeAttackMode", &GameManager::parriesBeforeAttackMode, {1, 100}, "",
               "parries on the boss before the player's attack mode opens")
        .Field("AttackModeTime", &GameManager::AttackModeTime, {0.1, 60}, "s", "how long the attack mode lasts")
        .Field("TimeToParry", &GameManager::TimeToParry, {0.05, 10}, "s",
               "how long the player has to parry before the blade hits");
  }

  // Registered characters that still exist, in list order (for tests and the end report).
  std::vector<CharacterBehaviour*> Characters() const;

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Co_WinRoutine();
  engine::Routine Co_FailRoutine();
  // A wait of 2 seconds of game time, shared by both routines.
  float waitTime = 2.0f;
  bool levelFailed = false;
};

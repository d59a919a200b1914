#include "src/game/GameManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "src/enemies/BossEnemy.h"
#include "src/enemies/Enemy.h"
#include "src/enemies/Shooter.h"
#include "src/game/LevelReports.h"
#include "src/presentation/SoundHub.h"
#include "src/sword/Sword.h"
#include "src/ui/UIController.h"
#include "engine/navigation/NavMeshSurface.h"

using namespace engine;

GameManager* GameManager::instance = nullptr;

void GameManager::OnCreate() {
  // A second manager leaves the first in place but still does the rest.
  if (!instance) instance = this;
  charactersList.reserve(kCharactersReserved);
  Time::SetTimeScale(1);
  // Every enemy kind's own static Player.
  Shooter::Player = PlayerCharacter;
  EnemyKind<Enemy>::Player = PlayerCharacter;
  EnemyKind<BossEnemy>::Player = PlayerCharacter;
}

void GameManager::Start() {
  if (UIController::instance) UIController::instance->PlayButtonClickedAction.Add(this, &GameManager::StartGame);
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::SuscribeBehaviour(CharacterBehaviour* behaviour) {
  if (!behaviour) return;
  for (const auto& c : charactersList)
    if (c.get() == behaviour) return;
  // A full list first lets go of the dead, so the list grows only to the most characters
  // alive at once and a spawn in play allocates nothing.
  if (charactersList.size() == charactersList.capacity())
    std::erase_if(charactersList, [](const Ref<CharacterBehaviour>& c) { return !c; });
  charactersList.emplace_back(behaviour);
}

void GameManager::UnSuscribeBehaviour(CharacterBehaviour* behaviour) {
  auto it = std::find_if(charactersList.begin(), charactersList.end(),
                         [&](const Ref<CharacterBehaviour>& c) { return c.get() == behaviour; });
  if (it != charactersList.end()) charactersList.erase(it);
}

// Dead shooters, runners and bosses may stay listed after their objects are gone; the walks
// skip them. Each walk copies the list since a handler may register or unregister characters.
void GameManager::PauseCharacters() {
  std::vector<Ref<CharacterBehaviour>> list = charactersList;
  for (const auto& c : list) {
    if (CharacterBehaviour* ch = c.get()) {
      ch->SetPause(true);
      ch->EnableComponents();
    }
  }
}

void GameManager::UnPauseCharacters() {
  std::vector<Ref<CharacterBehaviour>> list = charactersList;
  for (const auto& c : list) {
    if (CharacterBehaviour* ch = c.get()) {
      ch->SetPause(false);
      ch->DisableComponents();
    }
  }
}

std::vector<CharacterBehaviour*> GameManager::Characters() const {
  std::vector<CharacterBehaviour*> out;
  for (const auto& c : charactersList)
    if (CharacterBehaviour* ch = c.get()) out.push_back(ch);
  return out;
}

void GameManager::StartGame() {
  UnPauseCharacters();
  if (ISpawnerInterface* spawner = m_spawner()) spawner->Spawn();
}

void GameManager::InvokeWinAction() {
  if (levelFailed) return;
  StartRoutine(Co_WinRoutine());
  WinAction.Invoke();
  ReportLevelComplete();
  SoundHub::Play(SoundId::WinSting);
  PauseCharacters();
  Sword::CanMove = false;
}

void GameManager::InvokeFailAction() {
  if (levelFailed) return;
  levelFailed = true;
  StartRoutine(Co_FailRoutine());
  ReportLevelFail();
  SoundHub::Play(SoundId::FailSting);
  PauseCharacters();
  Sword::CanMove = false;
}

Routine GameManager::Co_WinRoutine() {
  co_await WaitForSeconds(waitTime);
  if (UIController::instance) UIController::instance->ShowEndGameScreen();
}

Routine GameManager::Co_FailRoutine() {
  co_await WaitForSeconds(waitTime);
  if (UIController::instance) UIController::instance->ShowFailGameScreen();
}

void GameManager::IncrementLevelNum() {
  PlayerPrefs::SetInt("CurrentLevel", PlayerPrefs::GetInt("CurrentLevel", 0) + 1);
  world().ReloadScene();
}

void GameManager::ReloadScene() { world().ReloadScene(); }

void GameManager::RebuildNavMesh() {
  if (NavMeshSurface* surface = m_navmeshSurface.get()) surface->BuildNavMesh();
}

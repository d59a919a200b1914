/*
 * Passes a single firing turn among the listed shooters. ChangeShooter draws the next holder and
 * enables its shooting. It runs when ShotBulletAction is raised, when the holder is unsubscribed,
 * and from Tick in a frame that finds no holder. Once the level is lost, Tick keeps calling it so
 * that the turn stays empty.
 */
#include "src/enemies/ShooterManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "src/enemies/Shooter.h"
#include "src/game/GameManager.h"
#include "src/ui/UIController.h"

using namespace engine;

ShooterManager* ShooterManager::instance = nullptr;

void ShooterManager::OnCreate() {
  if (!instance) instance = this;
  // Room for the busiest grids, so that enabling a shooter during play does not allocate.
  m_shooterList.reserve(32);
}

void ShooterManager::Start() {
  ShotBulletAction.Add(this, &ShooterManager::ChangeShooter);
  if (UIController* ui = UIController::instance) ui->PlayButtonClickedAction.Add(this, &ShooterManager::InitShooting);
}

void ShooterManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

Shooter* ShooterManager::currentShooter() const { return m_currentShooter.get(); }

void ShooterManager::Tick() {
  if (!m_currentShooter || GameManager::CurrentLevelFailed()) ChangeShooter(nullptr);
}

void ShooterManager::Subscribe(Shooter* shooter) { m_shooterList.emplace_back(shooter); }

void ShooterManager::Unsubscribe(Shooter* shooter) {
  auto it = std::find_if(m_shooterList.begin(), m_shooterList.end(),
                         [shooter](const Ref<Shooter>& s) { return s.get() == shooter; });
  // Erased before the turn moves on, so a shooter listed once cannot be drawn for the turn it is
  // giving up.
  if (it != m_shooterList.end()) m_shooterList.erase(it);
  if (shooter && m_currentShooter.get() == shooter) ChangeShooter(shooter);
}

void ShooterManager::ChangeShooter(Shooter*) {
  if (m_shooterList.empty() || GameManager::CurrentLevelFailed()) {
    // The holder is told to stop only when the level is lost; a list that merely ran empty just
    // clears the turn.
    if (Shooter* holder = m_currentShooter.get(); holder && GameManager::CurrentLevelFailed()) holder->DisableShooting();
    m_currentShooter = nullptr;
    return;
  }
  Shooter* next = m_shooterList[static_cast<size_t>(Random::Range(0, static_cast<int>(m_shooterList.size())))].get();
  m_currentShooter = next;
  // A listed reference may be null; the turn then stays empty and the next Tick draws again.
  if (!next) return;
  next->EnableShooting();
  Trace& trace = world().trace();
  if (trace.enabled()) trace.Emit("turn", Json{{"shooter", next->name()}});
}

Routine ShooterManager::Co_InitShooting() {
  co_await WaitForSeconds(1.0f);
  ChangeShooter(nullptr);
}

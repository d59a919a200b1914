/*
 * Keeps an enemy standing toward the player until something kills it. Start takes the target,
 * turns the body and registers with the game manager. A turned-back bullet and KillCharacter both
 * end in Kill, which reports the death, runs the shared death steps and destroys the object. The
 * cause has to be set before Kill, which reads it for the report.
 */
#include "src/enemies/StandInEnemy.h"

#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "src/enemies/KillReport.h"
#include "src/game/GameManager.h"
#include "src/game/ICheckPointInterface.h"
#include "src/presentation/SoundHub.h"
#include "src/projectiles/Bullet.h"
#include "src/ui/UIController.h"

using namespace engine;

void StandInEnemy::Start() {
  // Like the runner and the boss, it takes its target from the game manager itself.
  if (GameManager* gm = GameManager::instance) Player = gm->PlayerCharacter;
  InitialiseEnemy();
  // Stand facing the player across the level.
  if (GameObject* p = Player.get()) {
    Vector3 toPlayer = p->transform().position() - transform().position();
    // Without the height difference the body turns only about the vertical and stays upright.
    toPlayer.y = 0;
    if (SqrMagnitude(toPlayer) > 1e-6f) transform().SetRotation(LookRotation(toPlayer));
  }
  if (GameManager* gm = GameManager::instance) gm->SuscribeBehaviour(this);
}

void StandInEnemy::OnCollisionBegin(const Collision& collision) {
  auto* bullet = collision.gameObject ? collision.gameObject->GetComponent<Bullet>() : nullptr;
  // A bullet that can still damage is passed over; only one that no longer can kills here.
  if (!bullet || bullet->CanDamage() || isEnemyDead) return;
  killCause = KillCause::Deflection;
  if (UIController* ui = UIController::instance; ui && ui->DeflectionKillAction.HasHandlers()) ui->DeflectionKillAction.Invoke();
  Kill();
}

void StandInEnemy::InitDeathEvent(ICheckPointInterface* checkPoint) {
  if (checkPoint) OnDie.Add(checkPoint, &ICheckPointInterface::CountDeath);
}

void StandInEnemy::Kill() {
  if (isEnemyDead) return;
  // Named after its template ("Shooter", ...); a tap's kill is Other.
  ReportKill(gameObject(), name(), killCause);
  RunDeathSteps();
  SoundHub::Play(SoundId::RagdollThump, transform().position());
  Destroy(&gameObject());
}

void StandInEnemy::KillCharacter(float, Vector3) {
  // Fills in a cause only where none was named, so an earlier Deflection is kept.
  if (killCause == KillCause::Other) killCause = KillCause::Force;
  Kill();
}

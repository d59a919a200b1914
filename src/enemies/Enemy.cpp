/*
 * Strikes by killing the player's character directly; a throw hands the motion to a spawned
 * ragdoll while the enemy itself dies through Kill.
 */
#include "src/enemies/Enemy.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "src/player/PlayerCharacter.h"

using namespace engine;

void Enemy::Strike() {
  GameObject* player = Player.get();
  if (auto* character = player ? player->GetComponent<PlayerCharacter>() : nullptr) character->KillCharacter();
}

void Enemy::RemoveBody() { Destroy(&gameObject()); }

void Enemy::KillCharacter(float Force, Vector3 ForceDirection) {
  // A throw whose killer names no other cause is the force hand's.
  if (killCause == KillCause::Other) killCause = KillCause::Force;
  // Set before the ragdoll is spawned, so a second throw adds no other ragdoll but still reaches
  // Kill.
  if (!isThrown) {
    isThrown = true;
    if (GameObject* ragdoll = world().Instantiate("Ragdoll", transform().position(), transform().rotation()))
      for (Rigidbody* part : ragdoll->GetComponentsInChildren<Rigidbody>(true)) part->SetVelocity(ForceDirection * Force);
  }
  Kill();
}

/*
 * Kills a character the glove collides with, first recording the cause and reporting the hit so
 * both precede the kill.
 */
#include "src/traps/Glove.h"

#include "engine/physics/Collision.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/enemies/HitReport.h"

using namespace engine;

void Glove::OnCollisionBegin(const Collision& collision) {
  GameObject* other = collision.gameObject;
  auto* character = other ? other->GetComponent<CharacterBehaviour>() : nullptr;
  if (!character) return;
  const Vector3 from = transform().position(), to = other->transform().position();
  if (auto* enemy = dynamic_cast<EnemyBehaviour*>(character)) enemy->killCause = KillCause::Glove;
  ReportHit(world(), other->name(), "boxingGlove");
  // The sideways part grows with distance: a glove at x 1, z 1 striking a body at x 2, z 1 gives
  // (1, 2, 0).
  character->KillCharacter(force, Vector3(to.x - from.x, 2, to.z - from.z));
}

/*
 * Switches off navigation through the virtual Agent(), so a kind's own agent is used.
 */
#include "src/enemies/EnemyBehaviour.h"

#include "engine/navigation/NavMeshAgent.h"

void EnemyBehaviour::DisableNavmeshAgent() {
  if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
}

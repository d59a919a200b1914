#include "content/templates/PlayerRig.h"

#include "content/templates/Tuning.h"
#include "engine/core/World.h"
#include "src/enemies/StandInTapKiller.h"
#include "src/game/PlayerManager.h"
#include "src/game/WayPointMovementController.h"
#include "src/player/Hand.h"

using namespace engine;

namespace content {

PlayerRig BuildPlayerRig(World& world, const Tuning& tuning) {
  PlayerRigDef def;
  tuning.Apply(kPlayerRigTuning, def);
  GameObject* player = world.CreateObject("Player");
  player->transform().SetPosition(def.position);
  auto* pm = player->AddComponent<PlayerManager>();
  tuning.Apply(kPlayerManagerTuning, *pm);
  pm->m_hand = world.CreateObject("Hand", &player->transform())->AddComponent<Hand>();
  // The scene creates the rig after the game manager, so the mover's time scale of 1.5 holds.
  auto* mover = player->AddComponent<WayPointMovementController>();
  tuning.Apply(kWayPointMovementTuning, *mover);
  // Until the saber fights, a tap on a stand-in enemy strikes it down.
  player->AddComponent<StandInTapKiller>();
  return {player, mover};
}

}  // namespace content

#include "content/templates/PlayerRig.h"

#include "content/templates/ForceHand.h"
#include "content/templates/Player.h"
#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "src/enemies/DamageCollider.h"
#include "src/game/PlayerManager.h"
#include "src/game/WayPointMovementController.h"
#include "src/player/Hand.h"
#include "src/player/MoveController.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerSword.h"
#include "src/traps/PlayerFoot.h"

using namespace engine;

namespace content {

namespace {

// A movement controller on an object of its own: it draws its object toward the world point
// it is given, which must not be the player's rig.
MoveController* OwnMoveController(World& world, const Tuning& tuning, const char* name) {
  auto* move = world.CreateObject(name)->AddComponent<MoveController>();
  tuning.Apply(kMoveControllerTuning, *move);
  return move;
}

// The player character on the rig's root (enemies find it there), its figure, and its hit zone.
void BuildPlayerBody(World& world, const Tuning& tuning, const PlayerRigDef& def, GameObject& player) {
  auto* character = player.AddComponent<PlayerCharacter>();
  tuning.Apply(kPlayerDataTuning, character->playerData);
  tuning.Apply(kBoundsDataTuning, character->boundsData);
  if (GameObject* figure = world.Instantiate(kPlayerFigureTemplate, &player.transform())) {
    figure->transform().SetLocalPosition(def.figurePosition);
    character->animatorObject = figure->GetComponent<PlayerAnimationComponent>();
    MoveController* move = OwnMoveController(world, tuning, "PlayerMoveController");
    move->Body = figure;
    character->characterControllerObject = move;
  }
  GameObject* zone = world.CreateObject("HitZone", &player.transform());
  zone->transform().SetLocalPosition(def.hitZoneCenter);
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(def.hitZoneSize);
  box->SetIsTrigger(true);
  zone->AddComponent<DamageCollider>();
}

}  // namespace

void AddSwordPose(World& world, const Tuning& tuning, GameObject& sword) {
  if (auto* animator = sword.GetComponent<Animator>())
    animator->controller = AnimatorController::Load("animations/PlayerSword.json");
  auto* pose = sword.AddComponent<PlayerSword>();
  tuning.Apply(kPlayerSwordTuning, *pose);
  pose->characterControllerObject = OwnMoveController(world, tuning, "SwordPoseMoveController");
}

PlayerRig BuildPlayerRig(World& world, const Tuning& tuning) {
  PlayerRigDef def;
  tuning.Apply(kPlayerRigTuning, def);
  GameObject* player = world.CreateObject("Player");
  player->transform().SetPosition(def.position);
  auto* pm = player->AddComponent<PlayerManager>();
  tuning.Apply(kPlayerManagerTuning, *pm);
  BuildPlayerBody(world, tuning, def, *player);
  pm->m_hand = BuildForceHand(world, tuning, *player);
  // The scene creates the rig after the game manager, so the mover's time scale of 1.5 holds.
  auto* mover = player->AddComponent<WayPointMovementController>();
  tuning.Apply(kWayPointMovementTuning, *mover);
  // What a finger held on a floor button puts down on it.
  player->AddComponent<PlayerFoot>();
  return {player, mover};
}

}  // namespace content

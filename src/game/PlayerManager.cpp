/*
 * Keeps the player's life count and invincibility flag by listening to its own actions, which
 * other code invokes. A lost life lowers the count, and reaching zero fails the level through the
 * game manager. The sword and the hand are swapped so that one is enabled as the other is
 * disabled.
 */
#include "src/game/PlayerManager.h"

#include "engine/core/World.h"

#include "src/game/GameManager.h"
#include "src/player/Hand.h"
#include "src/sword/Sword.h"

using namespace engine;

PlayerManager* PlayerManager::instance = nullptr;

void PlayerManager::OnCreate() {
  if (!instance) instance = this;
}

void PlayerManager::OnDestroy() {
  // Only the registered manager clears the pointer; destroying a second one leaves the first in
  // place.
  if (instance == this) instance = nullptr;
}

// The scene builds this manager before the screens, so ReduceLives is subscribed before the
// lives label's handler and the label shows the count after the loss.
void PlayerManager::Start() {
  currentLives = maxLives;
  TraceLives();
  ForceDisabledAction.Add(this, &PlayerManager::ActivateSword);
  ForceEnabledAction.Add(this, &PlayerManager::ActivateHand);
  LifeLostAction.Add(this, &PlayerManager::ReduceLives);
  // Motions and sword throws share one flag, not a counter, so the latest begin or end decides it.
  MotionBeganAction.Add(this, &PlayerManager::MakePlayerInvincible);
  SwordThrowBegan.Add(this, &PlayerManager::MakePlayerInvincible);
  MotionEndedAction.Add(this, &PlayerManager::EnablePlayerDamage);
  SwordThrowEnded.Add(this, &PlayerManager::EnablePlayerDamage);
}

void PlayerManager::ActivateSword() {
  if (Hand* h = m_hand.get()) h->Disable();
  if (Sword* s = m_sword.get()) s->Enable();
}

void PlayerManager::ActivateHand() {
  if (Hand* h = m_hand.get()) h->Enable();
  if (Sword* s = m_sword.get()) s->Disable();
}

void PlayerManager::TraceLives() {
  if (world().trace().enabled()) world().trace().Emit("lives", engine::Json{{"value", currentLives}});
}

void PlayerManager::ReduceLives() {
  --currentLives;
  TraceLives();
  // Tested for equality, so the fail is asked for once, on the loss that reaches zero: with 3
  // lives, the third.
  if (currentLives == 0 && GameManager::instance) GameManager::instance->InvokeFailAction();
}

void PlayerManager::MakePlayerInvincible() { playerInvincible = true; }
void PlayerManager::EnablePlayerDamage() { playerInvincible = false; }


/*
 * Holds the player's state behind read-only getters and exposes actions as the way to change it.
 * Callers invoke an action, and the private handlers subscribed in Start do the work, so an action
 * invoked before Start changes nothing here.
 */
#pragma once
// The player's lives and invincibility, and the player-side callbacks.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"

class Sword;
class Hand;

class PlayerManager : public engine::Component {
 public:
  // Set in OnCreate and null again once that manager is destroyed, so users test it first.
  static PlayerManager* instance;

  engine::Ref<Sword> m_sword;
  engine::Ref<Hand> m_hand;

  engine::Action<> ForceDisabledAction;
  engine::Action<> ForceEnabledAction;
  engine::Action<> LifeLostAction;
  engine::Action<> MotionBeganAction;
  engine::Action<> MotionEndedAction;
  engine::Action<> SwordThrowBegan;
  engine::Action<> SwordThrowEnded;
  engine::Action<> LastEnemyKilledInSwordThrowAction;

  int MaxLives() const { return maxLives; }
  int CurrentLives() const { return currentLives; }
  bool PlayerInvincible() const { return playerInvincible; }

  // The authored values (tuning.json "PlayerManager").
  static void Describe(engine::Contract<PlayerManager>& c) {
    c.Field("maxLives", &PlayerManager::maxLives, {1, 99}, "", "lives at the start of a level");
  }

  void OnCreate() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ActivateSword();
  void ActivateHand();
  void ReduceLives();
  void MakePlayerInvincible();
  void EnablePlayerDamage();
  void TraceLives();

  int maxLives = 3;
  // Stays 0 until Start copies maxLives into it; a zero read before then does not mean a lost
  // level.
  int currentLives = 0;
  bool playerInvincible = false;
};

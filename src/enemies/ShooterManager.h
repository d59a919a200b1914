#pragma once
// Hands out the firing turn: at most one shooter of the scene may fire at a time. When it has
// fired, the next one is picked at random among the enabled shooters (the same one may be picked
// again). The first turn comes from the per-frame repair: a frame with no current shooter (none
// yet, or the current one destroyed) picks one.
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Shooter;

class ShooterManager : public engine::Component {
 public:
  static ShooterManager* instance;

  std::vector<engine::Ref<Shooter>> m_shooterList;  // enabled shooters, in order of enabling
  // Raised by a shooter right after it fires; the manager's own ChangeShooter is subscribed.
  engine::Action<Shooter*> ShotBulletAction;
  engine::Ref<Shooter> m_currentShooter;

  // Appends (no test for a duplicate).
  void Subscribe(Shooter* shooter);
  // Removes it; the turn passes on at once when it held it.
  void Unsubscribe(Shooter* shooter);
  // Hands the turn to a random listed shooter (none when the list is empty; once the level is
  // lost, none, and the holder loses it). lastShooter is
  // not consulted. Traces {"kind":"turn","shooter":NAME}.
  void ChangeShooter(Shooter* lastShooter);
  // Subscribed to the play button; it does nothing.
  void InitShooting() {}
  // Waits 1 s, then hands a turn. Nothing starts it.
  engine::Routine Co_InitShooting();

  Shooter* currentShooter() const;

  void OnCreate() override;
  void Start() override;
  void Tick() override;
  void OnDestroy() override;
};

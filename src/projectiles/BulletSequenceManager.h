#pragma once
// The queue of attack patterns, one per rifle shot, that the player's sword pose consumes one
// touch end at a time.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "src/projectiles/AttackCoordinates.h"

class BulletSequenceManager : public engine::Component {
 public:
  // The first manager created; a second one leaves it in place and is not destroyed.
  static BulletSequenceManager* instance;

  // First in, first out: the head is the front. A vector with room kept, so queuing and
  // consuming never allocate once play has settled.
  std::vector<std::shared_ptr<const AttackCoordinates>> attackCoordinates;

  // Enqueues; an empty asset (a missing resource) is not queued, as it would block the head.
  void ADDAttackInfo(std::shared_ptr<const AttackCoordinates> coords);
  // The head of the queue, or null when it is empty.
  const std::shared_ptr<const AttackCoordinates>& CurrentCoord() const { return GetCoordinates(); }
  const std::shared_ptr<const AttackCoordinates>& GetCoordinates() const;
  // Removes the head; the argument is not looked at.
  void RemoveAttackInfo(const AttackCoordinates* coords);

  void OnCreate() override;
  void OnDestroy() override;
};

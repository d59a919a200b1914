/*
 * Keeps non-owning lists of enabled components and evaluates them once per update, so each must
 * unregister before it is destroyed.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"

namespace engine {

void AnimationSystem::OnAfterUpdate(float dt) {
  // Evaluation runs no game code, so the lists cannot change under the loops.
  for (Animator* a : animators_) a->Evaluate(dt);
  // Clip players run second, so where both kinds move one transform, the player's write stands.
  for (Animation* p : players_) p->Evaluate(dt);
}

void AnimationSystem::Register(Animator* a) {
  // A double entry would advance its time twice per frame.
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::Unregister(Animator* a) { std::erase(animators_, a); }
void AnimationSystem::Register(Animation* a) {
  if (std::find(players_.begin(), players_.end(), a) == players_.end()) players_.push_back(a);
}
void AnimationSystem::Unregister(Animation* a) { std::erase(players_, a); }

}  // namespace engine

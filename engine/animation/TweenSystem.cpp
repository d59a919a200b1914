/*
 * Keeps the world's top-level tweens in one list and moves each on by the frame's time, then drops
 * those that ended. Killing only marks a tween; Compact erases marked tweens and empty slots, and
 * does nothing while an update runs, so callbacks can kill tweens without the list shifting under
 * the loop.
 */
#include "engine/animation/TweenSystem.h"

#include <algorithm>

namespace engine {

TweenSystem::TweenSystem(World& world) : world_(world) { tweens_.reserve(static_cast<size_t>(settings_.capacity)); }

bool TweenSystem::Init(const TweenSettings& settings) {
  if (initialised_) return false;
  initialised_ = true;
  settings_ = settings;
  tweens_.reserve(static_cast<size_t>(std::max(0, settings_.capacity)));
  return true;
}

void TweenSystem::Adopt(std::unique_ptr<Tween> t) {
  t->system_ = this;
  t->serial_ = nextSerial_++;
  // Taken at creation, so a later Init does not change tweens already made.
  t->ease_ = settings_.defaultEase;
  // Made during a frame: its clock starts with the next frame, so it ends duration after now.
  t->bornFrame_ = world_.inFrame() ? world_.clock().frameCount : -1;
  tweens_.push_back(std::move(t));
}

std::unique_ptr<Tween> TweenSystem::Release(Tween& t) {
  for (auto& p : tweens_)
    if (p.get() == &t) return std::move(p);  // the empty slot goes at the next compaction
  return nullptr;
}

void TweenSystem::OnAfterUpdate(float dt) {
  updating_ = true;
  const int frame = world_.clock().frameCount;
  const float real = world_.clock().unscaledDeltaTime;
  // Callbacks can add tweens, which may reallocate the list, so it is walked by index; the Tween
  // objects themselves do not move.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (!t || t->killed_) continue;
    if (!t->TargetsAlive()) {
      t->killed_ = true;
      continue;
    }
    if (t->bornFrame_ == frame || !t->TargetActive()) continue;
    t->Goto(t->elapsed_ + (t->ignoreTimeScale_ ? real : dt));
    if (t->completed_) t->killed_ = true;
  }
  updating_ = false;
  Compact();
}

void TweenSystem::Compact() {
  if (updating_) return;
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->killed_; });
}

int TweenSystem::Kill(const TweenId& id, bool complete) {
  // An empty id would otherwise equal that of every tween without one.
  if (std::holds_alternative<std::monostate>(id)) return 0;
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t && !t->killed_ && t->id_ == id) {
      t->Kill(complete);
      ++n;
    }
  }
  Compact();
  return n;
}

int TweenSystem::KillAll(bool complete) {
  int n = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t && !t->killed_) {
      t->Kill(complete);
      ++n;
    }
  }
  Compact();
  return n;
}

bool TweenSystem::IsActive(TweenHandle h) const {
  if (!h) return false;
  // Serials are not reused, so an old handle cannot match a newer tween; tweens handed to a
  // sequence are no longer found.
  for (const auto& t : tweens_)
    if (t && !t->killed_ && t->serial_ == h.serial) return true;
  return false;
}

bool TweenSystem::IsTweening(const TweenId& id) const {
  for (const auto& t : tweens_)
    if (t && !t->killed_ && t->id_ == id) return true;
  return false;
}

int TweenSystem::PlayingCount() const {
  // Delayed and paused tweens count too.
  int n = 0;
  for (const auto& t : tweens_)
    if (t && !t->killed_) ++n;
  return n;
}

}  // namespace engine

/*
 * Plays one clip at a time: Play picks a clip and rewinds, then each Evaluate advances the time,
 * samples into the kept pose and writes it to the transforms. A non-null playing_ is what marks a
 * clip as running, and because it shares ownership the clip plays on even if its name is
 * registered anew. Disabling only takes the component out of the AnimationSystem, so time halts
 * and resumes where it was.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
  if (!c) return;
  if (name.empty()) name = c->name;
  for (auto& [n, existing] : clips_)
    if (n == name) {
      existing = std::move(c);
      return;
    }
  clips_.emplace_back(std::move(name), std::move(c));
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& [n, c] : clips_)
    if (n == name) return c.get();
  // The default clip answers to its own name without being registered, but a registered clip of
  // that name wins.
  if (clip && clip->name == name) return clip.get();
  return nullptr;
}

bool Animation::Play() {
  if (!clip) return false;
  playing_ = clip;
  playingName_ = clip->name;
  time_ = 0;
  return true;
}

bool Animation::Play(std::string_view name) {
  std::shared_ptr<AnimationClip> found;
  for (const auto& [n, c] : clips_)
    if (n == name) found = c;
  if (!found && clip && clip->name == name) found = clip;
  DEFLECT_FAIL_ONCE_IF(!found, "animation.clip." + std::string(name), "animation",
                       "The animation state " + std::string(name) + " could not be played because it couldn't be "
                       "found!",
                       false);
  playing_ = std::move(found);
  playingName_ = std::string(name);
  time_ = 0;
  return true;
}

void Animation::Stop() {
  playing_.reset();
  playingName_.clear();
  time_ = 0;
}

void Animation::Evaluate(float dt) {
  if (!playing_) return;
  time_ += static_cast<double>(dt) * speed;
  ClearPose(pose_);
  playing_->Sample(time_, pose_);
  ApplyPose(transform(), pose_, targets_);
  // Tested after the pose is applied, so the frame that passes the end still shows the last keys.
  if (!playing_->loop && time_ >= playing_->length) Stop();  // the end pose stays
}

// A clip that was started before this call is left running.
void Animation::Start() {
  if (playAutomatically && clip && !playing_) Play();
}

void Animation::OnEnable() { world().System<AnimationSystem>().Register(this); }
void Animation::OnDisable() {
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Unregister(this);
}

}  // namespace engine

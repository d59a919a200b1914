#pragma once
// Animation: the legacy clip player. Plays one named clip at a time on its object and the
// transforms below it, evaluated by the AnimationSystem after the frame's updates.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation : public Component {
 public:
  std::shared_ptr<AnimationClip> clip;  // the default clip, played by Play()
  bool playAutomatically = true;        // play the default clip before the first frame
  float speed = 1;

  // Registers a clip under a name (the clip's own name when empty); replaces one so named.
  void AddClip(std::shared_ptr<AnimationClip> c, std::string name = {});
  AnimationClip* GetClip(std::string_view name) const;

  // Plays from the start; false (and nothing changes) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stops and rewinds; the transforms keep the last pose shown.
  void Stop();
  bool IsPlaying() const { return playing_ != nullptr; }
  bool isPlaying() const { return IsPlaying(); }
  bool IsPlaying(std::string_view name) const { return playing_ && playingName_ == name; }
  // Seconds into the playing clip.
  double time() const { return time_; }

  void Evaluate(float dt);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> clips_;
  std::shared_ptr<AnimationClip> playing_;
  std::string playingName_;
  double time_ = 0;
  Pose pose_;  // entries kept across frames (ClearPose), so playing allocates nothing
  PoseTargets targets_;
};

}  // namespace engine

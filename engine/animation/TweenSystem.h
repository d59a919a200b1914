#pragma once
// Owns and advances the world's tweens, after the frame's updates and the animators.
#include <memory>
#include <vector>

#include "engine/animation/Tween.h"
#include "engine/core/World.h"

namespace engine {

class TweenSystem final : public WorldSystem {
 public:
  explicit TweenSystem(World& world);
  int order() const override { return system_order::kTweens; }
  void OnAfterUpdate(float dt) override;
  void OnSceneUnload() override { KillAll(false); }

  bool Init(const TweenSettings& settings);
  const TweenSettings& settings() const { return settings_; }

  // New tweens start advancing with the next frame's update.
  template <class T, class... A>
  T& Make(A&&... args) {
    auto t = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *t;
    Adopt(std::move(t));
    return ref;
  }

  int Kill(const TweenId& id, bool complete);
  int KillAll(bool complete);
  bool IsActive(TweenHandle h) const;
  bool IsTweening(const TweenId& id) const;
  int PlayingCount() const;

 private:
  friend class Sequence;
  void Adopt(std::unique_ptr<Tween> t);
  // Hands a top-level, not yet started tween over to a sequence.
  std::unique_ptr<Tween> Release(Tween& t);
  void Finish(Tween& t, bool complete);
  void Compact();

  World& world_;
  TweenSettings settings_;
  bool initialised_ = false;
  uint64_t nextSerial_ = 1;
  std::vector<std::unique_ptr<Tween>> tweens_;
  bool updating_ = false;
};

}  // namespace engine

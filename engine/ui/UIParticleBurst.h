#pragma once
// UIParticleBurst: a burst of interface particles (small round quads) thrown out from the
// centre of its rectangle, drawn in the overlay with the rest of its canvas. Each entry of
// `systems` is one particle system of the effect; Play() fires all of them at once.
// Particles age on game time.
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class UIParticleBurst : public Graphic {
 public:
  struct System {
    int count = 24;
    float lifetime = 0.8f;              // seconds
    float speedMin = 250, speedMax = 600;  // canvas units per second
    float sizeMin = 10, sizeMax = 22;   // canvas units
    float gravity = -900;               // canvas units per second squared, along y
    Color startColor{1, 0.9f, 0.4f, 1};
    Color endColor{1, 0.5f, 0.1f, 0};
  };
  std::vector<System> systems{System{}};
  bool playOnEnable = false;

  UIParticleBurst() { raycastTarget = false; }

  int particleSystemCount() const { return static_cast<int>(systems.size()); }
  void Play();
  void Stop() { particles_.clear(); }
  bool isPlaying() const { return !particles_.empty(); }
  size_t aliveParticles() const { return particles_.size(); }

  void OnEnable() override;
  void Tick() override;
  void Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out,
                std::shared_ptr<const OverlayImage>& image) override;

 private:
  struct Particle {
    Vector2 position, velocity;
    float age, lifetime, size, gravity;
    Color start, end;
  };
  std::vector<Particle> particles_;
};

}  // namespace engine

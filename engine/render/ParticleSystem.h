#pragma once
// ParticleSystem: a CPU-simulated stream of camera-facing quads, drawn in one batch per
// system. Emits along the object's +z within a cone of spreadAngle degrees. Simulated in
// Tick with game time; particles have their own random stream so that effects never shift
// the game's random sequence.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"

namespace engine {

enum class SimulationSpace : uint8_t { Local, World };

struct ParticleBurst {
  float time = 0;  // seconds after Play
  int count = 10;
};

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0, lifetime = 1;
    float size = 1;
  };

  // --- main ---
  float duration = 1;      // seconds of one emission cycle
  bool loop = true;
  bool playOnEnable = true;
  int maxParticles = 500;
  SimulationSpace simulationSpace = SimulationSpace::World;
  // --- emission ---
  float rateOverTime = 10;  // particles a second
  std::vector<ParticleBurst> bursts;
  // --- start values (each a range, both ends included) ---
  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 2, startSpeedMax = 2;
  float startSizeMin = 0.2f, startSizeMax = 0.2f;
  float spreadAngle = 25;  // cone half-angle, degrees; 180 emits in every direction
  float gravity = 0;       // multiples of 9.81 m/s² pulling down
  // --- over life ---
  float sizeOverLifeEnd = 1;  // size multiplier at the end of life (1 at birth)
  Color startColor = Color::White();
  Color endColor = Color(1, 1, 1, 0);

  // The material drawn with; null uses an additive soft dot.
  std::shared_ptr<Material> material;

  void Play();
  // Stops emitting; living particles play out unless clear is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits count particles now.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  Vector3 ParticleWorldPosition(const Particle& p) const;
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  // Appends camera-facing quads to a vertex list (6 vertices a particle).
  using Vertex = DynamicVertex;
  void BuildQuads(const Vector3& cameraRight, const Vector3& cameraUp, std::vector<Vertex>& out) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Tick() override;
  // One simulation step of dt game seconds (Tick calls it with the frame time).
  void Simulate(float dt);

 private:
  friend class RenderSystem;
  bool counted_ = false;  // in the render system's count of existing systems
  void EmitOne();
  std::vector<Particle> particles_;
  Rng rng_;
  float time_ = 0;        // seconds into the current cycle
  float emitCarry_ = 0;   // fractional particles owed by the rate
  size_t nextBurst_ = 0;
  bool playing_ = false;
};

}  // namespace engine

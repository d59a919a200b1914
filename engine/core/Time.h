#pragma once
// Game time. Every timed rule runs on this clock, never on the wall clock: headless runs
// advance it by a fixed frame time, windowed runs by the measured one.
namespace engine {

struct Clock {
  double time = 0;          // game seconds since the world started (scaled)
  double unscaledTime = 0;  // real seconds since the world started
  double fixedTime = 0;     // game seconds simulated by physics steps
  float deltaTime = 0;      // this frame's game seconds (capped, scaled)
  float unscaledDeltaTime = 0;
  double realDeltaTime = 0;  // this frame's real seconds exactly as World::Frame was given them
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;          // one physics step, game seconds
  float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's real seconds before scaling
  int frameCount = 0;
  bool inPhysicsStep = false;
  double physicsAccumulator = 0;
};

// Waits compare clocks with this slack so that 120 frames of 1/60 s reach 2 s exactly.
inline constexpr double kTimeEpsilon = 1e-6;

// Static view of the current world's clock.
class Time {
 public:
  // Game seconds of this frame; inside PhysicsTick, the physics step length.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float fixedDeltaTime();
  static float timeScale();
  // Global time scale; 0 freezes game time (routines in game time wait, physics stops).
  static void SetTimeScale(float scale);
  static int frameCount();
};

}  // namespace engine

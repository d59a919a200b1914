#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticleSystem::OnCreate() {
  // Each system its own stream, stable for a given world seed and creation order.
  rng_.Seed(world().options().seed * 0x9E3779B97F4A7C15ull + instanceId());
}

void ParticleSystem::OnEnable() {
  world().System<RenderSystem>().Register(this);
  // Room for what one cycle can hold, made when first enabled (a pool enables every copy as it
  // fills), so that a pooled burst shown mid-fight allocates nothing.
  size_t most = static_cast<size_t>(std::ceil(std::max(0.0f, rateOverTime) * std::max(startLifetimeMax, duration))) + 1;
  for (const ParticleBurst& b : bursts) most += static_cast<size_t>(std::max(0, b.count));
  particles_.reserve(std::min(most, static_cast<size_t>(std::max(0, maxParticles))));
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
  Stop(true);
}

void ParticleSystem::OnDestroy() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Forget(this);
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
  // In time order; sorted once (bursts at one time emit the same particles in either order).
  auto earlier = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
  if (!std::is_sorted(bursts.begin(), bursts.end(), earlier)) std::sort(bursts.begin(), bursts.end(), earlier);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  // A direction inside the cone around +z: uniform in solid angle.
  float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * mathf::Deg2Rad);
  float z = rng_.Range(cosMax, 1.0f);
  float phi = rng_.Range(0.0f, 2.0f * mathf::PI);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  Vector3 dir(r * std::cos(phi), r * std::sin(phi), z);
  float speed = rng_.Range(startSpeedMin, startSpeedMax);
  p.lifetime = std::max(0.001f, rng_.Range(startLifetimeMin, startLifetimeMax));
  p.size = rng_.Range(startSizeMin, startSizeMax);
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().position();
    p.velocity = transform().rotation() * dir * speed;
  } else {
    p.position = vec3::zero;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Tick() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what exists, then emit, so new particles start at the emitter.
  Vector3 g(0, -9.81f * gravity, 0);
  if (simulationSpace == SimulationSpace::Local) g = Inverse(transform().rotation()) * g;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  float before = time_;
  time_ += dt;
  float end = std::min(time_, duration);
  emitCarry_ += rateOverTime * std::max(0.0f, end - std::min(before, duration));
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) Emit(bursts[nextBurst_++].count);
  if (time_ >= duration) {
    if (loop) {
      time_ -= duration;
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

Vector3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::ColorAt(const Particle& p) const { return Lerp(startColor, endColor, p.age / p.lifetime); }

float ParticleSystem::SizeAt(const Particle& p) const {
  return p.size * mathf::Lerp(1.0f, sizeOverLifeEnd, p.age / p.lifetime);
}

void ParticleSystem::BuildQuads(const Vector3& right, const Vector3& up, std::vector<Vertex>& out) const {
  for (const Particle& p : particles_) {
    Vector3 c = ParticleWorldPosition(p);
    float h = SizeAt(p) * 0.5f;
    Color col = ColorAt(p);
    Vector3 r = right * h, u = up * h;
    Vertex v0{c - r - u, {0, 0}, col}, v1{c - r + u, {0, 1}, col}, v2{c + r + u, {1, 1}, col},
        v3{c + r - u, {1, 0}, col};
    // Clockwise seen from the camera, like mesh triangles.
    out.insert(out.end(), {v0, v1, v2, v0, v2, v3});
  }
}

}  // namespace engine

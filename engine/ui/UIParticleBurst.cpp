/*
 * Throws particles out in random directions, moves them each tick and draws them as shrinking,
 * fading quads. Play adds to the particles still alive, Tick ages them and drops the expired, and
 * Populate only reads them.
 */
#include "engine/ui/UIParticleBurst.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UIParticleBurst::Play() {
  Rng& rng = world().random();
  Vector2 centre = rectTransform() ? rectTransform()->rect().center() : Vector2(0, 0);
  for (const System& s : systems)
    for (int i = 0; i < s.count; ++i) {
      float a = rng.Range(0.0f, 2 * mathf::PI);
      float speed = rng.Range(s.speedMin, s.speedMax);
      // The lifetime floor keeps the division by it in Populate valid.
      particles_.push_back({centre, Vector2(std::cos(a), std::sin(a)) * speed, 0, std::max(0.01f, s.lifetime),
                            rng.Range(s.sizeMin, s.sizeMax), s.gravity, s.startColor, s.endColor});
    }
}

void UIParticleBurst::OnEnable() {
  Graphic::OnEnable();
  if (playOnEnable) Play();
}

void UIParticleBurst::Tick() {
  float dt = world().clock().deltaTime;
  size_t keep = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y += p.gravity * dt;
    p.position += p.velocity * dt;
    // Survivors are packed towards the front in order, and the resize then cuts off the rest
    // without a second list.
    particles_[keep++] = p;
  }
  particles_.resize(keep);
}

void UIParticleBurst::Populate(const UiDrawContext& ctx, std::vector<UiVertex>& out,
                               std::shared_ptr<const OverlayImage>& image) {
  image = ctx.ui.CircleSprite().image;
  Color tint = drawColor();
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    Color c = Lerp(p.start, p.end, t);
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    // Half the side, shrinking to half size over the lifetime: size 20 at t 0.5 gives 20 * 0.75 *
    // 0.5 = 7.5.
    float h = p.size * (1 - 0.5f * t) * 0.5f;
    AddQuad(out, p.position - Vector2(h), p.position + Vector2(h), {0, 0}, {1, 1}, c);
  }
}

}  // namespace engine

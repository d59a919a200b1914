#pragma once
namespace engine {
class World;
}

namespace content {

// Pooled projectiles and effects: "Bullet", "GloveProjectile", "Explosion", "DeflectionSpark",
// "ThrowHitEffect", "Confetti", "Sparkle".
void RegisterEffectTemplates(engine::World& world);

}  // namespace content

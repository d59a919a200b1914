#pragma once
#include <string_view>

#include <string>

#include "src/presentation/ObjectPooler.h"
#include "src/presentation/ParticlePooler.h"

namespace engine {
class World;
}

namespace content {

// Pooled projectiles and effects: "Bullet", "GloveProjectile", "Explosion", "DeflectionSpark",
// "ThrowHitEffect", "Confetti", "Sparkle".
void RegisterEffectTemplates(engine::World& world);

// The template each object pool must hold, by id.
std::string_view PoolTemplate(PoolId id);
// Empty when every object pool holds its id's template and every particle pool its own
// (confetti 0, sparkle 1, explosions 2); else one line naming the first pool out of step.
std::string PoolTemplateMismatch(const ObjectPooler& objects, const ParticlePooler& particles);

}  // namespace content

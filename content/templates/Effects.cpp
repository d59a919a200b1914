#include "content/templates/Effects.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/geometry/Primitives.h"
#include "src/presentation/AutoDestroy.h"

using namespace engine;

namespace content {

namespace {

std::shared_ptr<Material> Glow(const Color& c, float intensity) {
  auto m = std::make_shared<Material>("Unlit");
  m->SetColor(c);
  m->SetFloat("_Intensity", intensity);
  return m;
}

// A glowing ball that flies by physics and hurts the player ("Punch"). Every copy of a kind
// shares one mesh and one material, so a volley draws as one instanced call.
struct ProjectileLook {
  const char* name;
  float radius;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  ProjectileLook(const char* n, float r, const Color& color)
      : name(n), radius(r), mesh(CreateSphereMesh(r, 1)), material(Glow(color, 2.5f)) {}
};

GameObject* Projectile(World& world, const ProjectileLook& look) {
  const float radius = look.radius;
  GameObject* go = world.CreateObject(look.name);
  go->SetTag("Punch");
  go->AddComponent<MeshFilter>()->SetSharedMesh(look.mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(look.material);
  r->castShadows = false;
  go->AddComponent<SphereCollider>()->SetRadius(radius * 1.2f);
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(0.1f);
  return go;
}

struct Burst {
  const char* name;
  int count;
  float speed;
  float lifetime;
  float size;
  float gravity;
  Color start, end;
  float disableAfter;  // 0: left to whoever shows it
  float glow;          // colour × this; above 1 it blooms
};

const Burst kBursts[] = {
    {"Explosion", 40, 6, 0.8f, 0.45f, 0.2f, Color(1, 0.6f, 0.2f), Color(0.6f, 0.1f, 0.05f, 0), 1.5f, 2.0f},
    {"DeflectionSpark", 24, 7, 0.35f, 0.12f, 0.5f, Color(1, 0.95f, 0.6f), Color(1, 0.5f, 0.1f, 0), 0.6f, 3.0f},
    {"ThrowHitEffect", 30, 5, 0.5f, 0.2f, 0.0f, Color(0.4f, 0.9f, 1.0f), Color(0.1f, 0.3f, 1.0f, 0), 0, 3.0f},
    {"Confetti", 80, 6, 2.5f, 0.18f, 0.6f, Color(1, 0.3f, 0.6f), Color(0.3f, 0.8f, 1.0f, 0), 3.0f, 1.0f},
    {"Sparkle", 20, 2, 1.0f, 0.15f, 0.0f, Color(1, 1, 0.8f), Color(1, 0.9f, 0.4f, 0), 1.2f, 2.0f},
};

// Soft additive dots; every copy of a burst shares its kind's material.
std::shared_ptr<Material> BurstMaterial(float glow) {
  auto m = std::make_shared<Material>("Additive");
  m->SetFloat("_Soft", 1);
  m->SetFloat("_Intensity", glow);
  return m;
}

GameObject* BuildBurst(World& world, const Burst& b, const std::shared_ptr<Material>& material) {
  GameObject* go = world.CreateObject(b.name);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = b.lifetime;
  ps->rateOverTime = 0;
  ps->bursts = {{0, b.count}};
  ps->startSpeedMin = b.speed * 0.5f;
  ps->startSpeedMax = b.speed;
  ps->startLifetimeMin = b.lifetime * 0.6f;
  ps->startLifetimeMax = b.lifetime;
  ps->startSizeMin = b.size * 0.6f;
  ps->startSizeMax = b.size;
  ps->spreadAngle = 180;
  ps->gravity = b.gravity;
  ps->sizeOverLifeEnd = 0.3f;
  ps->startColor = b.start;
  ps->endColor = b.end;
  ps->material = material;
  if (b.disableAfter > 0) go->AddComponent<AutoDisable>()->SetTimeToDisable(b.disableAfter);
  return go;
}

}  // namespace

std::string_view PoolTemplate(PoolId id) {
  switch (id) {
    case PoolId::RifleBullets: return "Bullet";
    case PoolId::GloveProjectiles: return "GloveProjectile";
    case PoolId::Explosions: return "Explosion";
    case PoolId::DeflectionSparks: return "DeflectionSpark";
    case PoolId::SaberThrowHits: return "ThrowHitEffect";
  }
  return {};
}

std::string PoolTemplateMismatch(const ObjectPooler& objects, const ParticlePooler& particles) {
  for (int i = 0; i < kPoolIdCount; ++i)
    if (std::string m = PoolMismatch(objects.PoolObjectList, i, PoolTemplate(static_cast<PoolId>(i))); !m.empty())
      return m;
  static_assert(ParticlePooler::kExplosionPool == 2);
  constexpr std::string_view kParticleTemplates[] = {"Confetti", "Sparkle", "Explosion"};
  for (int i = 0; i < 3; ++i)
    if (std::string m = PoolMismatch(particles.ParticleTemplateList, i, kParticleTemplates[i]); !m.empty())
      return "particle " + m;
  return {};
}

void RegisterEffectTemplates(World& world) {
  Resources& r = world.resources();
  const ProjectileLook projectiles[] = {{"Bullet", 0.1f, Color(1, 0.85f, 0.3f)},
                                        {"GloveProjectile", 0.3f, Color(0.9f, 0.15f, 0.15f)}};
  for (const ProjectileLook& look : projectiles)
    r.RegisterTemplate(look.name, [look](World& w) { return Projectile(w, look); });
  for (const Burst& b : kBursts)
    r.RegisterTemplate(b.name, [b, m = BurstMaterial(b.glow)](World& w) { return BuildBurst(w, b, m); });
}

}  // namespace content

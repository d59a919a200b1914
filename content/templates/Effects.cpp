#include "content/templates/Effects.h"
#include "content/templates/LowPoly.h"
#include "content/templates/Tuning.h"

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/geometry/Primitives.h"
#include "engine/geometry/Mesh.h"
#include "src/presentation/AutoDestroy.h"
#include "src/projectiles/Bullet.h"
#include "src/projectiles/BulletTrail.h"
#include "src/traps/GloveProjectile.h"

using namespace engine;

namespace content {

namespace {

std::shared_ptr<Material> Glow(const Color& c, float intensity) {
  auto m = std::make_shared<Material>("Unlit");
  m->SetColor(c);
  m->SetFloat("_Intensity", intensity);
  return m;
}

// A streak from the origin back along -z for one unit: bright and wide at the bullet, thin and
// transparent at its end (the alpha is in the vertex colours).
std::shared_ptr<Mesh> TrailMesh(float radius, const Color& color) {
  constexpr int kSides = 6;
  std::vector<Vector3> v, n;
  std::vector<Color> c;
  std::vector<uint32_t> t;
  for (int i = 0; i < kSides; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / kSides;
    Vector3 rim(std::cos(a) * radius, std::sin(a) * radius, 0);
    v.push_back(rim);
    n.push_back(Normalize(rim));
    c.push_back(color);
  }
  v.push_back({0, 0, -1});
  n.push_back({0, 0, -1});
  c.push_back({color.r, color.g, color.b, 0});
  const uint32_t tip = kSides;
  for (uint32_t i = 0; i < kSides; ++i) t.insert(t.end(), {i, (i + 1) % kSides, tip});
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "BulletTrail";
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetColors(std::move(c));
  mesh->SetTriangles(std::move(t), 0);
  return mesh;
}

GameObject* Visual(World& world, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material) {
  GameObject* go = world.CreateObject(name, &parent);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  r->castShadows = false;
  return go;
}

// The rifle's bullet: a white-hot core in a saturated red-orange glow with a short streak
// behind. The glow is blended over the scene rather than added, so it stays saturated on the
// pale sand as on the blue sky.
GameObject* BuildBullet(World& world) {
  GameObject* go = world.CreateObject("Bullet");
  go->SetTag("Punch");
  static const auto core = Glow(Color::Hex(0xfffbe6), 2.6f);  // above the bloom threshold
  static const auto glow = [] {
    auto m = std::make_shared<Material>("Transparent");
    m->SetFloat("_Intensity", 1.0f);
    return m;
  }();
  static const auto coreMesh = CreateSphereMesh(0.07f, 1);
  static const auto haloMesh = [] {
    auto m = CreateSphereMesh(0.19f, 2);
    m->SetColors(std::vector<Color>(m->vertices().size(), Color(1.0f, 0.22f, 0.05f, 0.4f)));
    return m;
  }();
  static const auto trailMesh = TrailMesh(0.1f, Color(1.0f, 0.3f, 0.05f, 0.75f));
  Transform& t = go->transform();
  Visual(world, t, "Core", coreMesh, core);
  Visual(world, t, "Halo", haloMesh, glow);
  Visual(world, t, "Trail", trailMesh, glow)->AddComponent<BulletTrail>();
  // The collider is a little larger than the core, so a blade that grazes it deflects it.
  go->AddComponent<SphereCollider>()->SetRadius(0.12f);
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(0.1f);
  // A deflected bullet covers about 2 units a step: swept, it cannot pass the blade or a figure.
  body->SetFastBody(true);
  PlayTuning(world).Apply(kBulletTuning, *go->AddComponent<Bullet>());
  go->AddComponent<GloveProjectile>();  // deflected, it kills the enemy it reaches
  return go;
}

// The glove gun's projectile: a red fist with a white cuff in a soft red glow, flying fist
// first. A Bullet like the rifle's, so the saber turns it back the same way.
GameObject* BuildGloveProjectile(World& world) {
  GameObject* go = world.CreateObject("GloveProjectile");
  go->SetTag("Punch");
  static const auto lit = [] {
    auto m = std::make_shared<Material>("Unlit");
    m->SetFloat("_Intensity", 1.3f);
    return m;
  }();
  static const auto fist = CombinedMesh("GloveFist", std::vector<MeshPiece>{
                                                         {BoxMesh({0.34f, 0.3f, 0.3f}, Color::Hex(0xe63946))},
                                                         {BoxMesh({0.1f, 0.12f, 0.2f}, Color::Hex(0xe63946)), {0.2f, 0.04f, 0}},
                                                         {BoxMesh({0.3f, 0.26f, 0.1f}, Color::White()), {0, 0, -0.19f}},
                                                     });
  static const auto halo = [] {
    auto m = CreateSphereMesh(0.32f, 2);
    m->SetColors(std::vector<Color>(m->vertices().size(), Color(1.0f, 0.2f, 0.15f, 0.3f)));
    return m;
  }();
  static const auto glow = [] {
    auto m = std::make_shared<Material>("Transparent");
    m->SetFloat("_Intensity", 1.0f);
    return m;
  }();
  Transform& t = go->transform();
  Visual(world, t, "Fist", fist, lit);
  Visual(world, t, "Halo", halo, glow);
  go->AddComponent<SphereCollider>()->SetRadius(0.24f);
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(0.1f);
  body->SetFastBody(true);  // swept, so a deflected one cannot pass through a figure
  PlayTuning(world).Apply(kBulletTuning, *go->AddComponent<Bullet>());
  go->AddComponent<GloveProjectile>();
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

// The spark where a bullet meets the blade: a white flash and a spray of hot sparks, over in
// about half a second.
GameObject* BuildDeflectionSpark(World& world) {
  // Seen from about 2 units, where the blade meets its bullets: small, quick sparks.
  static const Burst kSparks{"DeflectionSpark", 40, 4, 0.3f, 0.05f, 1.0f, Color(1, 0.97f, 0.75f),
                             Color(1, 0.45f, 0.05f, 0), 0.6f, 2.2f};
  static const auto material = BurstMaterial(kSparks.glow);
  GameObject* go = BuildBurst(world, kSparks, material);
  auto* sparks = go->GetComponent<ParticleSystem>();
  sparks->startSpeedMin = 1.5f;
  sparks->sizeOverLifeEnd = 0.15f;
  GameObject* flash = world.CreateObject("Flash", &go->transform());
  auto* ps = flash->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->duration = 0.15f;
  ps->rateOverTime = 0;
  ps->bursts = {{0, 2}};
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->startLifetimeMin = ps->startLifetimeMax = 0.14f;
  ps->startSizeMin = 0.12f;
  ps->startSizeMax = 0.16f;
  ps->sizeOverLifeEnd = 1.8f;
  ps->startColor = Color(1, 1, 1, 1);
  ps->endColor = Color(0.6f, 0.8f, 1, 0);
  static const auto flashMaterial = BurstMaterial(1.6f);  // bright, but not a glare over the view
  ps->material = flashMaterial;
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
  r.RegisterTemplate("Bullet", &BuildBullet);
  r.RegisterTemplate("GloveProjectile", &BuildGloveProjectile);
  for (const Burst& b : kBursts)
    r.RegisterTemplate(b.name, [b, m = BurstMaterial(b.glow)](World& w) { return BuildBurst(w, b, m); });
  r.RegisterTemplate("DeflectionSpark", &BuildDeflectionSpark);
}

}  // namespace content

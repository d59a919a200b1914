#include "content/templates/Enemies.h"

#include <string_view>
#include <tuple>
#include <vector>

#include "content/templates/Figures.h"
#include "content/templates/LowPoly.h"
#include "content/templates/SlicedDouble.h"
#include "content/templates/Tuning.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshMerge.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/enemies/DamageComponent.h"
#include "src/enemies/StandInEnemy.h"

using namespace engine;

namespace content {

namespace {

struct EnemyLook {
  const char* path;
  FigureLook figure;
  enum { Saber, Fists } weapon;
};

using Gear = FigureLook::Headgear;
const Color kSkin = Color::Hex(0xf1c27d);

// Each kind has its own colour and outline: a bandana runner in yellow with big gloves, a
// horned, caped boss in purple and gold (the shooters are in Shooters.cpp).
const EnemyLook kEnemies[] = {
    {"Runner",
     {Color::Hex(0xffd23f), Color::Hex(0xc68642), Color::Hex(0x14866d), 1.0f, Color::Hex(0xd62828), Gear::Bandana,
      false, false, true},
     EnemyLook::Fists},
    {"SaberBoss",
     {Color::Hex(0x7b2cbf), Color::Hex(0x8d5524), Color::Hex(0x240046), 1.35f, Color::Hex(0xffb703),
      Gear::HornedHelmet, true, true, false},
     EnemyLook::Saber},
};

}  // namespace

EnemyData ReadEnemyData(World& world, const char* path) {
  EnemyData data;
  const Json* all = world.resources().LoadJson("enemies.json");
  std::string error;
  if (all && all->is_object())
    if (auto it = all->find(path); it != all->end() && !ReadFields(*it, data, std::string("enemies.json: ") + path, &error))
      Debug::LogWarningOnce(error, "data", error);
  return data;
}

namespace {

void AddWeapon(World& world, Transform& figure, int weapon) {
  Transform* arm = figure.Find("ArmR");
  if (!arm || weapon == EnemyLook::Fists) return;
  // The boss's blade glows red.
  GameObject* blade = world.CreateObject("Blade", arm);
  blade->transform().SetLocalPosition({0, -0.25f, 0.6f});
  blade->AddComponent<MeshFilter>()->SetSharedMesh(BoxMesh({0.06f, 0.06f, 1.2f}, Color::White()));
  auto glow = std::make_shared<Material>("Unlit");
  glow->SetColor(Color(1.0f, 0.15f, 0.1f));
  glow->SetFloat("_Intensity", 3.0f);
  blade->AddComponent<MeshRenderer>()->SetSharedMaterial(glow);
}

GameObject* BuildEnemy(World& world, const EnemyLook& look) {
  GameObject* root = BuildFigure(world, look.path, look.figure);
  root->SetTag("Enemy");
  AddWeapon(world, root->transform(), look.weapon);
  // Runners and the boss are sliced when they die: their static double waits under them.
  if (std::string_view(look.path) == "Runner") AddSlicedDouble(world, *root, {1, 150});
  if (std::string_view(look.path) == "SaberBoss") AddSlicedDouble(world, *root, {2, 200});
  auto* capsule = root->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 0.95f, 0});
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.9f);
  auto* body = root->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  root->AddComponent<DamageComponent>();
  auto* enemy = root->AddComponent<StandInEnemy>();
  enemy->enemyData = ReadEnemyData(world, look.path);
  // One draw call per material for the whole body: every part a bone, so it still moves.
  MergeIntoSkinnedMesh(*root);
  return root;
}

}  // namespace

void RegisterEnemyTemplates(World& world) {
  for (const EnemyLook& look : kEnemies)
    world.resources().RegisterTemplate(look.path, [look](World& w) { return BuildEnemy(w, look); });
}

}  // namespace content

#include "content/templates/Enemies.h"

#include "content/templates/Figures.h"
#include "content/templates/LowPoly.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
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
  enum { Rifle, Saber, Fists } weapon;
};

const EnemyLook kEnemies[] = {
    {"Shooter", {Color::Hex(0xc0392b), Color::Hex(0xe0ac69), Color::Hex(0x2c3e50), 1.0f}, EnemyLook::Rifle},
    {"ShooterOnBox", {Color::Hex(0xd35400), Color::Hex(0xe0ac69), Color::Hex(0x2c3e50), 1.0f}, EnemyLook::Rifle},
    {"Runner", {Color::Hex(0xf39c12), Color::Hex(0xc68642), Color::Hex(0x34495e), 1.0f}, EnemyLook::Fists},
    {"SaberBoss", {Color::Hex(0x6c3483), Color::Hex(0x8d5524), Color::Hex(0x1b2631), 1.35f}, EnemyLook::Saber},
};

// Tuning of each kind from enemies.json ({"Shooter": {"attackRange": 12, ...}}), when present.
EnemyData ReadEnemyData(World& world, const char* path) {
  const Json* all = world.resources().LoadJson("enemies.json");
  if (all && all->is_object() && all->contains(path)) return EnemyData::FromJson((*all)[path]);
  return EnemyData{};
}

void AddWeapon(World& world, Transform& figure, int weapon) {
  Transform* arm = figure.Find("ArmR");
  if (!arm || weapon == EnemyLook::Fists) return;
  if (weapon == EnemyLook::Rifle) {
    GameObject* gun = AddMeshPart(world, *arm, "Rifle", BoxMesh({0.09f, 0.12f, 0.75f}, Color::Hex(0x1c1c1c)),
                                  {0, -0.2f, 0.3f});
    gun->SetStatic(false);
    return;
  }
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
  if (std::string_view(look.path) == "ShooterOnBox") {
    // The tower it stands on reaches down to the ground 15 units below.
    GameObject* box = AddMeshPart(world, root->transform(), "Box", BoxMesh({2.2f, 15.0f, 2.2f}, Color::Hex(0x8e6e4e)),
                                  {0, -7.5f, 0});
    box->SetStatic(false);
    box->SetTag("Box");
    box->AddComponent<BoxCollider>()->SetSize({2.2f, 15.0f, 2.2f});
  }
  return root;
}

}  // namespace

void RegisterEnemyTemplates(World& world) {
  for (const EnemyLook& look : kEnemies)
    world.resources().RegisterTemplate(look.path, [look](World& w) { return BuildEnemy(w, look); });
}

}  // namespace content

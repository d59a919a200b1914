#include "content/templates/Figures.h"

#include "content/templates/LowPoly.h"
#include "engine/core/World.h"

using namespace engine;

namespace content {

GameObject* BuildFigure(World& world, const char* name, const FigureLook& look) {
  GameObject* root = world.CreateObject(name);
  root->transform().SetLocalScale(Vector3(look.scale));
  Transform& t = root->transform();
  auto part = [&](const char* bone, Vector3 size, const Color& c, Vector3 at) {
    GameObject* p = AddMeshPart(world, t, bone, BoxMesh(size, c), at);
    p->SetStatic(false);  // figures move; only scenery feeds the navigation mesh
    return p;
  };
  part("Hips", {0.46f, 0.26f, 0.28f}, look.trousers, {0, 0.95f, 0});
  part("Torso", {0.56f, 0.52f, 0.32f}, look.jersey, {0, 1.34f, 0});
  part("Head", {0.3f, 0.32f, 0.3f}, look.skin, {0, 1.8f, 0});
  part("ArmL", {0.15f, 0.6f, 0.16f}, look.jersey, {-0.37f, 1.3f, 0});
  part("ArmR", {0.15f, 0.6f, 0.16f}, look.jersey, {0.37f, 1.3f, 0});
  part("LegL", {0.19f, 0.84f, 0.21f}, look.trousers, {-0.13f, 0.42f, 0});
  part("LegR", {0.19f, 0.84f, 0.21f}, look.trousers, {0.13f, 0.42f, 0});
  return root;
}

}  // namespace content

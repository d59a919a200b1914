/*
 * Assembles box-built characters and returns their root object, which carries look.scale.
 * BuildFigure centres each bone on its own box and hangs all bones directly under the root, so a
 * bone turns about its middle and carries only its gear. BuildJointedFigure nests empty joints
 * instead and offsets the boxes from them, so limbs swing from their ends and a turned spine takes
 * head and arms along. The two repeat much the same sizes and colours with different origins, so a
 * change of proportion has to be made in both.
 */
#include "content/templates/Figures.h"

#include "content/templates/LowPoly.h"
#include "engine/core/World.h"

using namespace engine;

namespace content {

namespace {

const Color kBoot = Color::Hex(0x2b2118);
const Color kEye = Color::Hex(0x141414);

// A box part of a figure. Figures move; only scenery feeds the navigation mesh.
Transform* MovingBox(World& world, Transform& parent, const char* name, Vector3 size, const Color& c, Vector3 at) {
  GameObject* p = AddMeshPart(world, parent, name, BoxMesh(size, c), at);
  // AddMeshPart marks what it makes static, so the flag has to be cleared after that call.
  p->SetStatic(false);
  return &p->transform();
}

}  // namespace

GameObject* BuildFigure(World& world, const char* name, const FigureLook& look) {
  GameObject* root = world.CreateObject(name);
  // Scaling the root scales the whole tree, so the sizes and offsets below are in unscaled units:
  // at scale 2 the head, placed at 1.8, sits 3.6 above the root.
  root->transform().SetLocalScale(Vector3(look.scale));
  auto part = [&world](Transform& parent, const char* partName, Vector3 size, const Color& c, Vector3 at) {
    return MovingBox(world, parent, partName, size, c, at);
  };
  Transform& t = root->transform();
  // Positions are box centres. The legs, 0.84 tall and centred at 0.42, reach from 0 to 0.84, and
  // the hips start at 0.82, so the two overlap slightly and show no gap.
  Transform* hips = part(t, "Hips", {0.46f, 0.26f, 0.28f}, look.trousers, {0, 0.95f, 0});
  Transform* torso = part(t, "Torso", {0.58f, 0.54f, 0.34f}, look.jersey, {0, 1.35f, 0});
  Transform* head = part(t, "Head", {0.32f, 0.32f, 0.3f}, look.skin, {0, 1.8f, 0});
  Transform* armL = part(t, "ArmL", {0.15f, 0.6f, 0.17f}, look.jersey, {-0.38f, 1.3f, 0});
  Transform* armR = part(t, "ArmR", {0.15f, 0.6f, 0.17f}, look.jersey, {0.38f, 1.3f, 0});
  Transform* legL = part(t, "LegL", {0.19f, 0.84f, 0.21f}, look.trousers, {-0.13f, 0.42f, 0});
  Transform* legR = part(t, "LegR", {0.19f, 0.84f, 0.21f}, look.trousers, {0.13f, 0.42f, 0});

  // Gear offsets count from the centre of the bone, not from the root. The belt is 0.03 wider and
  // deeper than the hips, so its faces stand clear of theirs.
  part(*hips, "Belt", {0.49f, 0.08f, 0.31f}, look.accent, {0, 0.1f, 0});
  // A lighter chest panel breaks up the jersey so the torso reads as a torso from afar.
  part(*torso, "Chest", {0.36f, 0.3f, 0.02f}, Lerp(look.jersey, Color::White(), 0.3f), {0, 0.05f, 0.18f});
  float glove = look.bigGloves ? 0.24f : 0.17f;
  // The arm's box ends 0.3 below its centre, so a glove centred at -0.33 encloses the wrist at
  // either size.
  for (Transform* arm : {armL, armR}) part(*arm, "Glove", {glove, glove, glove}, look.accent, {0, -0.33f, 0.02f});
  for (Transform* leg : {legL, legR}) part(*leg, "Boot", {0.22f, 0.14f, 0.3f}, kBoot, {0, -0.38f, 0.04f});
  // The face lies at z 0.15; eyes 0.02 deep centred at 0.155 sink in by 0.005 and show by 0.015.
  for (float x : {-0.07f, 0.07f}) part(*head, "Eye", {0.05f, 0.06f, 0.02f}, kEye, {x, 0.02f, 0.155f});

  switch (look.headgear) {
    case FigureLook::Headgear::None:
      break;
    case FigureLook::Headgear::Helmet:
      part(*head, "Helmet", {0.38f, 0.16f, 0.36f}, look.accent, {0, 0.14f, -0.01f});
      // The visor's front lies at 0.19 and the helmet's at 0.17, so the darker strip stands out in
      // front.
      part(*head, "Visor", {0.34f, 0.06f, 0.04f}, Lerp(look.accent, Color::Black(), 0.5f), {0, 0.07f, 0.17f});
      break;
    case FigureLook::Headgear::Bandana:
      part(*head, "Bandana", {0.34f, 0.08f, 0.32f}, look.accent, {0, 0.1f, 0});
      // The tail runs from z -0.14 to -0.34. Its near end is inside the band, whose back is at
      // -0.16, so the two look joined.
      part(*head, "BandanaTail", {0.06f, 0.06f, 0.2f}, look.accent, {0.08f, 0.08f, -0.24f});
      break;
    case FigureLook::Headgear::HornedHelmet: {
      part(*head, "Helmet", {0.4f, 0.18f, 0.38f}, look.accent, {0, 0.14f, -0.01f});
      // A cone stands on its origin, unlike the centred boxes, so y 0.2 below is the horn's foot,
      // sunk 0.03 into the helmet's top at 0.23. Both horns share this one mesh.
      auto horn = ConeMesh(0.06f, 0.3f, 5, look.accent, Color::White());
      for (float x : {-0.17f, 0.17f}) {
        GameObject* h = AddMeshPart(world, *head, "Horn", horn, {x, 0.2f, 0});
        // The horns bypass MovingBox, so they need their static flag cleared here.
        h->SetStatic(false);
      }
      break;
    }
  }
  if (look.shoulderPads)
    for (Transform* arm : {armL, armR}) part(*arm, "ShoulderPad", {0.26f, 0.12f, 0.28f}, look.accent, {0, 0.3f, 0});
  // The cape hangs from the torso with its front face 0.01 behind the back, and takes 70% of its
  // colour from the red and 30% from the trousers.
  if (look.cape) part(*torso, "Cape", {0.56f, 1.1f, 0.04f}, Lerp(look.trousers, Color::Hex(0xd00000), 0.7f),
                      {0, -0.3f, -0.2f});
  return root;
}

namespace {

// An empty joint that clips rotate; the parts hang below it.
Transform& Joint(World& world, Transform& parent, const char* name, Vector3 at) {
  GameObject* go = world.CreateObject(name, &parent);
  go->transform().SetLocalPosition(at);
  return go->transform();
}

}  // namespace

// Offsets here count from the parent joint, so heights add up: hips 0.95, spine 1.07, neck 1.65,
// shoulders 1.57. Clips find joints by name and place in the tree, so renaming or reparenting one
// breaks the clips that address it.
GameObject* BuildJointedFigure(World& world, const char* name, const FigureLook& look) {
  GameObject* root = world.CreateObject(name);
  root->transform().SetLocalScale(Vector3(look.scale));
  auto part = [&world](Transform& parent, const char* partName, Vector3 size, const Color& c, Vector3 at) {
    return MovingBox(world, parent, partName, size, c, at);
  };
  // Moving or tilting Body carries all the visible parts while the root keeps its own position and
  // scale.
  Transform& body = Joint(world, root->transform(), "Body", {0, 0, 0});
  Transform& hips = Joint(world, body, "Hips", {0, 0.95f, 0});
  part(hips, "Pelvis", {0.46f, 0.26f, 0.28f}, look.trousers, {0, 0, 0});
  part(hips, "Belt", {0.49f, 0.08f, 0.31f}, look.accent, {0, 0.1f, 0});
  for (auto [leg, x] : {std::pair{"LegL", -0.13f}, std::pair{"LegR", 0.13f}}) {
    Transform& joint = Joint(world, hips, leg, {x, -0.06f, 0});
    // Half the thigh's length, 0.42, puts its top at the hip joint, so the leg swings from there.
    // The joint is at 0.89 and the boot's centre at 0.07, which sets the sole at 0.
    part(joint, "Thigh", {0.19f, 0.84f, 0.21f}, look.trousers, {0, -0.42f, 0});
    part(joint, "Boot", {0.22f, 0.14f, 0.3f}, kBoot, {0, -0.82f, 0.04f});
  }
  Transform& spine = Joint(world, hips, "Spine", {0, 0.12f, 0});
  // The offset is half the torso's height, so the box rises from the waist joint and bends there.
  part(spine, "Torso", {0.58f, 0.54f, 0.34f}, look.jersey, {0, 0.27f, 0});
  // A lighter chest panel breaks up the jersey so the torso reads as a torso from afar.
  part(spine, "Chest", {0.36f, 0.3f, 0.02f}, Lerp(look.jersey, Color::White(), 0.3f), {0, 0.32f, 0.18f});
  Transform& head = Joint(world, spine, "Head", {0, 0.58f, 0});
  part(head, "Face", {0.32f, 0.32f, 0.3f}, look.skin, {0, 0.16f, 0});
  for (float x : {-0.07f, 0.07f}) part(head, "Eye", {0.05f, 0.06f, 0.02f}, kEye, {x, 0.18f, 0.155f});
  // Headgear sits 0.16 higher than in BuildFigure, because it is measured from the neck and not
  // from the head's centre: the helmet's 0.14 becomes 0.3.
  switch (look.headgear) {
    case FigureLook::Headgear::None:
      break;
    case FigureLook::Headgear::Helmet:
      part(head, "Helmet", {0.38f, 0.16f, 0.36f}, look.accent, {0, 0.3f, -0.01f});
      part(head, "Visor", {0.34f, 0.06f, 0.04f}, Lerp(look.accent, Color::Black(), 0.5f), {0, 0.23f, 0.17f});
      break;
    case FigureLook::Headgear::Bandana:
      part(head, "Bandana", {0.34f, 0.08f, 0.32f}, look.accent, {0, 0.26f, 0});
      part(head, "BandanaTail", {0.06f, 0.06f, 0.2f}, look.accent, {0.08f, 0.24f, -0.24f});
      break;
    case FigureLook::Headgear::HornedHelmet: {
      part(head, "Helmet", {0.4f, 0.18f, 0.38f}, look.accent, {0, 0.3f, -0.01f});
      auto horn = ConeMesh(0.06f, 0.3f, 5, look.accent, Color::White());
      for (float x : {-0.17f, 0.17f}) AddMeshPart(world, head, "Horn", horn, {x, 0.36f, 0})->SetStatic(false);
      break;
    }
  }
  const float glove = look.bigGloves ? 0.24f : 0.17f;
  for (auto [arm, x] : {std::pair{"ArmL", -0.37f}, std::pair{"ArmR", 0.37f}}) {
    Transform& joint = Joint(world, spine, arm, {x, 0.5f, 0});
    // The sleeve reaches 0.02 above the shoulder joint and 0.58 below it, and the glove closes
    // over its lower end.
    part(joint, "Sleeve", {0.15f, 0.6f, 0.17f}, look.jersey, {0, -0.28f, 0});
    part(joint, "Glove", {glove, glove, glove}, look.accent, {0, -0.62f, 0.02f});
    if (look.shoulderPads) part(joint, "ShoulderPad", {0.26f, 0.12f, 0.28f}, look.accent, {0, 0.02f, 0});
  }
  if (look.cape) part(spine, "Cape", {0.56f, 1.1f, 0.04f}, Lerp(look.trousers, Color::Hex(0xd00000), 0.7f),
                      {0, -0.03f, -0.2f});
  return root;
}

}  // namespace content

#pragma once
// Jointed low-poly figures: a root at the feet with named bone parts (Hips, Torso, Head, ArmL,
// ArmR, LegL, LegR) so that animation clips and ragdolls can address them by name. Gear (boots,
// gloves, belt, headgear, cape) hangs under the bones and moves with them.
#include "engine/math/Color.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

struct FigureLook {
  engine::Color jersey;
  engine::Color skin;
  engine::Color trousers;
  float scale = 1;
  engine::Color accent = engine::Color::Hex(0x22262e);  // belt, gloves, headgear
  enum class Headgear { None, Helmet, Bandana, HornedHelmet } headgear = Headgear::None;
  bool shoulderPads = false;
  bool cape = false;
  bool bigGloves = false;
};

// A figure standing at the origin, facing +z, about 1.8 units tall times scale.
engine::GameObject* BuildFigure(engine::World& world, const char* name, const FigureLook& look);

// The same look as a jointed figure that clips can pose, with the player's figure's joints
// (content/templates/Player.h): all under "Body" (at the feet), Body/Hips (the waist),
// Body/Hips/LegL and LegR (the hip joints), Body/Hips/Spine, Body/Hips/Spine/Head (the neck),
// Body/Hips/Spine/ArmL and ArmR (the shoulders). The hands are at Spine/ArmL and ArmR (0, -0.62, 0).
// Not merged: the caller adds what the hands hold first.
engine::GameObject* BuildJointedFigure(engine::World& world, const char* name, const FigureLook& look);

}  // namespace content

#include "content/templates/Player.h"

#include "content/templates/LowPoly.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/render/MeshMerge.h"
#include "src/player/PlayerAnimationComponent.h"
#include "src/player/SaberGrip.h"

using namespace engine;

namespace content {

namespace {

// A white and blue jersey under the saber's blue, navy trousers, and the saber fist's brown
// glove on the free hand.
const Color kJersey = Color::Hex(0xeef2f7);
const Color kTrim = Color::Hex(0x2a6dff);
const Color kTrousers = Color::Hex(0x1f2a44);
const Color kSkin = Color::Hex(0xe0ac69);
const Color kHair = Color::Hex(0x3b2a1e);
const Color kGlove = Color::Hex(0x6b4326);
const Color kBoot = Color::Hex(0x2b2118);

// Clips rotate the joints; the parts hang below them.
Transform& Joint(World& w, Transform& parent, const char* name, Vector3 at) { return AddJoint(w, parent, name, at); }

void Part(World& w, Transform& parent, const char* name, Vector3 size, const Color& c, Vector3 at) {
  AddFigurePart(w, parent, name, size, c, at);
}

GameObject* BuildPlayerFigure(World& w) {
  GameObject* root = w.CreateObject("PlayerFigure");
  // The clips pose Body and below; the root's own pose stays the scene's (a walk turns it).
  Transform& body = Joint(w, root->transform(), "Body", {0, 0, 0});
  Transform& hips = Joint(w, body, "Hips", {0, 0.95f, 0});
  Part(w, hips, "Pelvis", {0.46f, 0.24f, 0.28f}, kTrousers, {0, 0, 0});
  Part(w, hips, "Belt", {0.49f, 0.07f, 0.31f}, kTrim, {0, 0.1f, 0});
  for (auto [name, x] : {std::pair{"LegL", -0.13f}, std::pair{"LegR", 0.13f}}) {
    Transform& leg = Joint(w, hips, name, {x, -0.06f, 0});
    Part(w, leg, "Thigh", {0.19f, 0.84f, 0.21f}, kTrousers, {0, -0.42f, 0});
    Part(w, leg, "Boot", {0.22f, 0.14f, 0.3f}, kBoot, {0, -0.82f, 0.04f});
  }
  Transform& spine = Joint(w, hips, "Spine", {0, 0.12f, 0});
  Part(w, spine, "Torso", {0.58f, 0.54f, 0.34f}, kJersey, {0, 0.27f, 0});
  Part(w, spine, "Stripe", {0.08f, 0.5f, 0.36f}, kTrim, {0, 0.27f, 0});
  Part(w, spine, "Collar", {0.3f, 0.06f, 0.24f}, kTrim, {0, 0.55f, 0});
  Transform& head = Joint(w, spine, "Head", {0, 0.58f, 0});
  Part(w, head, "Face", {0.32f, 0.32f, 0.3f}, kSkin, {0, 0.16f, 0});
  Part(w, head, "Hair", {0.34f, 0.1f, 0.32f}, kHair, {0, 0.33f, -0.01f});
  Part(w, head, "HairBack", {0.34f, 0.22f, 0.06f}, kHair, {0, 0.22f, -0.15f});
  Part(w, head, "Headband", {0.35f, 0.05f, 0.33f}, kTrim, {0, 0.27f, 0});
  for (float x : {-0.07f, 0.07f}) Part(w, head, "Eye", {0.05f, 0.06f, 0.02f}, Color::Hex(0x141414), {x, 0.18f, 0.155f});
  // The left arm ends in a glove; the right one in a cuff, as the saber's fist is its hand.
  Transform& armL = Joint(w, spine, "ArmL", {-0.37f, 0.5f, 0});
  Part(w, armL, "Sleeve", {0.16f, 0.6f, 0.18f}, kJersey, {0, -0.28f, 0});
  Part(w, armL, "Glove", {0.17f, 0.17f, 0.17f}, kGlove, {0, -0.62f, 0.02f});
  Transform& armR = Joint(w, spine, "ArmR", {0.37f, 0.5f, 0});
  Part(w, armR, "Sleeve", {0.16f, 0.6f, 0.18f}, kJersey, {0, -0.28f, 0});
  Part(w, armR, "Cuff", {0.18f, 0.07f, 0.2f}, kTrim, {0, -0.56f, 0});

  // One draw per material: every part a bone, so the clips still move it.
  MergeIntoSkinnedMesh(*root);
  auto* animator = root->AddComponent<Animator>();
  animator->controller = AnimatorController::Load("animations/Player.json");
  root->AddComponent<PlayerAnimationComponent>()->playerAnim = animator;
  auto* grip = root->AddComponent<SaberGrip>();
  grip->arm = &armR.gameObject();
  grip->armLength = 0.6f;
  return root;
}

}  // namespace

void RegisterPlayerTemplates(World& world) { world.resources().RegisterTemplate(kPlayerFigureTemplate, &BuildPlayerFigure); }

}  // namespace content

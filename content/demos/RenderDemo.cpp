// The render demo: lit, shadowed low-poly figures on a tiled floor that shows only around the
// hero (the "Reveal" shader), a spinning crystal over a spark fountain, and a glowing blade; the
// camera paints a sky gradient from its frustum rays and blooms (both off with --no-post).
#include <cmath>
#include <memory>
#include <string>

#include "content/demos/Demos.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/geometry/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/platform/AppSettings.h"
#include "src/presentation/DepthEffects.h"
#include "src/presentation/HVBloomEffect.h"
#include "src/presentation/worldRevealObject.h"

namespace content {

namespace {

using namespace engine;

// Makes a new material on each call. Parts that should change together must be given the same
// pointer, as the floor tiles are.
std::shared_ptr<Material> LitMaterial(unsigned rgb, float rim = 0.6f) {
  auto m = std::make_shared<Material>("Lit");
  m->SetColor(Color::Hex(rgb));
  m->SetFloat("_RimStrength", rim);
  return m;
}

// The position is local to the parent; with a null parent the object sits at the top level, so it
// is a world position. Mesh and material are shared pointers, and one of each can serve many
// parts.
GameObject* Part(World& w, const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& mat, Vector3 pos) {
  GameObject* go = w.CreateObject(name, parent);
  go->transform().SetLocalPosition(pos);
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  return go;
}

// Turns its object about the world axes and, if asked, bobs it. The height is worked out afresh
// from baseY_ each frame instead of being added up, so it cannot drift.
class Spinner : public Component {
 public:
  Vector3 degreesPerSecond{0, 60, 0};
  // At 0 the position is never written, so something else may move the object.
  float bobHeight = 0;
  void Tick() override {
    transform().Rotate(degreesPerSecond * Time::deltaTime(), Space::World);
    if (bobHeight > 0) {
      Vector3 p = transform().localPosition();
      // One bob takes pi, about 3.1, seconds. The crystal, at 1.45 with a bobHeight of 0.15, moves
      // between 1.30 and 1.60.
      p.y = baseY_ + std::sin(Time::time() * 2.0f) * bobHeight;
      transform().SetLocalPosition(p);
    }
  }
  // Takes the resting height from where the builder put the object; without it the bob would
  // centre on 0.
  void Start() override { baseY_ = transform().localPosition().y; }

 private:
  float baseY_ = 0;
};

// Swings a joint back and forth about its local x axis.
class Swing : public Component {
 public:
  // The amplitude is the largest angle to either side, and the phase is in radians: 3.14 puts a
  // joint half a cycle behind another.
  float amplitude = 35, speed = 3, phase = 0;
  Vector3 axis{1, 0, 0};
  void Tick() override {
    // Replaces the joint's whole local rotation each frame, so any pose set on the same object is
    // lost. Turn a parent or child instead.
    transform().SetLocalRotation(AngleAxis(std::sin(Time::time() * speed + phase) * amplitude, axis));
  }
};

// A jointed figure of boxes: one rigid mesh per part.
GameObject* BoxFigure(World& w, const char* name, Vector3 pos, float yaw, const std::shared_ptr<Material>& body,
                      const std::shared_ptr<Material>& limbs, const std::shared_ptr<Material>& head) {
  GameObject* root = w.CreateObject(name);
  root->transform().SetPosition(pos);
  root->transform().SetRotation(Euler(0, yaw, 0));
  Transform* r = &root->transform();
  Part(w, "Torso", r, CreateBoxMesh({0.7f, 0.8f, 0.4f}), body, {0, 1.25f, 0});
  Part(w, "Head", r, CreateBoxMesh({0.42f, 0.42f, 0.42f}), head, {0, 1.9f, 0});
  Part(w, "Visor", r, CreateBoxMesh({0.34f, 0.1f, 0.05f}), limbs, {0, 1.94f, 0.22f});
  // One mesh serves both arms and both legs.
  auto limb = CreateBoxMesh({0.22f, 0.75f, 0.22f});
  for (int side : {-1, 1}) {
    // An empty joint at the top of the arm, with the arm's box hung 0.35 below it, so that turning
    // the joint swings the arm from the shoulder instead of about its middle.
    GameObject* shoulder = w.CreateObject(side < 0 ? "ShoulderL" : "ShoulderR", r);
    shoulder->transform().SetLocalPosition({0.47f * static_cast<float>(side), 1.6f, 0});
    Part(w, "Arm", &shoulder->transform(), limb, limbs, {0, -0.35f, 0});
    auto* s = shoulder->AddComponent<Swing>();
    // Half a cycle apart, so one arm goes forward as the other goes back.
    s->phase = side < 0 ? 0.0f : 3.14f;
    s->amplitude = 25;
    // The hips are built like the shoulders but get no Swing, so the legs stand still.
    GameObject* hip = w.CreateObject(side < 0 ? "HipL" : "HipR", r);
    hip->transform().SetLocalPosition({0.2f * static_cast<float>(side), 0.85f, 0});
    Part(w, "Leg", &hip->transform(), limb, body, {0, -0.42f, 0});
  }
  return root;
}

// A figure skinned on the GPU: one mesh, each box following its own bone.
GameObject* SkinnedFigure(World& w, Vector3 pos, const std::shared_ptr<Material>& mat) {
  GameObject* root = w.CreateObject("SkinnedFigure");
  root->transform().SetPosition(pos);
  root->transform().SetRotation(Euler(0, 160, 0));
  // One box and the bone that carries it: bonePos is relative to the parent bone, offset moves the
  // box away from its bone, and parent is an index into the table, with -1 for the root.
  struct PartDef {
    const char* bone;
    Vector3 bonePos, size, offset;
    int parent;
  };
  // A parent must come before its children, because the loop below looks it up among the bones
  // already made. The row number is also the bone index stored in the weights, and the arms must
  // stay at 3 and 4 for the swings added at the end.
  const PartDef parts[] = {
      {"Hips", {0, 0.9f, 0}, {0.6f, 0.3f, 0.35f}, {0, 0, 0}, -1},
      {"Chest", {0, 0.25f, 0}, {0.75f, 0.65f, 0.4f}, {0, 0.3f, 0}, 0},
      {"Head", {0, 0.75f, 0}, {0.4f, 0.4f, 0.4f}, {0, 0.2f, 0}, 1},
      {"ArmL", {-0.5f, 0.55f, 0}, {0.2f, 0.7f, 0.2f}, {0, -0.3f, 0}, 1},
      {"ArmR", {0.5f, 0.55f, 0}, {0.2f, 0.7f, 0.2f}, {0, -0.3f, 0}, 1},
      {"LegL", {-0.17f, -0.1f, 0}, {0.22f, 0.8f, 0.22f}, {0, -0.4f, 0}, 0},
      {"LegR", {0.17f, -0.1f, 0}, {0.22f, 0.8f, 0.22f}, {0, -0.4f, 0}, 0},
  };
  auto* smr = root->AddComponent<SkinnedMeshRenderer>();
  std::vector<GameObject*> bones;
  std::vector<Vector3> verts, normals;
  std::vector<uint32_t> tris;
  std::vector<Mesh::BoneWeight> weights;
  for (size_t i = 0; i < std::size(parts); ++i) {
    const PartDef& p = parts[i];
    Transform* parent = p.parent < 0 ? &root->transform() : &bones[static_cast<size_t>(p.parent)]->transform();
    GameObject* bone = w.CreateObject(p.bone, parent);
    bone->transform().SetLocalPosition(p.bonePos);
    bones.push_back(bone);
    smr->bones.emplace_back(bone);
    // The part's box in the root's space at bind time.
    auto box = CreateBoxMesh(p.size);
    // Going through world space adds up the whole chain of parents. For the head that is 0.9 +
    // 0.25 + 0.75 = 1.9, and its offset of 0.2 puts the box at 2.1. Adding the offset in the
    // root's axes works because no bone is turned yet.
    Vector3 at = root->transform().InverseTransformPoint(bone->transform().position()) + p.offset;
    // Taken before this box's vertices are added. Each box numbers its triangles from 0, so they
    // must be shifted past the vertices of the boxes before it.
    uint32_t base = static_cast<uint32_t>(verts.size());
    for (const Vector3& v : box->vertices()) verts.push_back(v + at);
    for (const Vector3& n : box->normals()) normals.push_back(n);
    for (uint32_t t : box->GetTriangles(0)) tris.push_back(base + t);
    Mesh::BoneWeight bw;
    bw.index[0] = static_cast<int>(i);
    // The resize fills only the new entries, so each vertex just added gets this bone and the
    // earlier ones keep theirs.
    weights.resize(verts.size(), bw);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "SkinnedFigure";
  mesh->SetVertices(std::move(verts));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(std::move(tris), 0);
  mesh->SetBoneWeights(std::move(weights));
  smr->sharedMesh = mesh;
  smr->rootBone = root;
  smr->SetSharedMaterial(mat);
  // Bind poses map root-space vertices into each bone's space.
  Matrix4x4 rootToWorld = root->transform().localToWorldMatrix();
  // Must follow the order of smr->bones and be taken in the rest pose. A vertex at height 1.0 in
  // the root's space becomes 0.1 in the space of the hips, which sit at 0.9.
  for (GameObject* b : bones) smr->bindposes.push_back(b->transform().worldToLocalMatrix() * rootToWorld);
  // Only the arms swing, and half a cycle apart; the saber hung on ArmR later moves with its bone.
  for (size_t i : {3u, 4u}) {
    auto* s = bones[i]->AddComponent<Swing>();
    s->phase = i == 3 ? 0.0f : 3.14f;
    s->amplitude = 40;
    s->speed = 2.5f;
  }
  return root;
}

}  // namespace

void BuildRenderDemo(World& world) {
  World& w = world;

  GameObject* camObj = w.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 6.5f, -7.5f});
  camObj->transform().LookAt(Vector3(0, 0.6f, 3.2f));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 52;
  cam->backgroundColor = Color::Hex(0x2a3147);
  const AppSettings* settings = w.GetService<AppSettings>();
  // Missing settings count as post effects on. With noPost set none of these components is added,
  // and the camera is left with its plain background colour.
  if (!(settings && settings->noPost)) {
    camObj->AddComponent<EnableDepthMap>();
    auto sky = std::make_shared<Material>("FrustumSky");
    sky->SetColor("_HorizonColor", Color::Hex(0x434a72));
    sky->SetColor("_ZenithColor", Color::Hex(0x1b2033));
    camObj->AddComponent<EnableDepthMapAndPassFrustum>()->mat = sky;
    auto* bloom = camObj->AddComponent<HVBloomEffect>();
    bloom->bloomShader = Shader::Find("Bloom");
    bloom->intensity = 1.2f;
    bloom->iterations = 6;
  }

  GameObject* sun = w.CreateObject("Sun");
  sun->transform().SetRotation(Euler(52, -35, 0));
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xfff1dc);
  light->intensity = 1.15f;
  light->ambient = Color::Hex(0x5a6684);
  light->rim = Color::Hex(0x7d8fb8);

  // A floor of two-tone tiles.
  auto tile = CreateBoxMesh({2, 0.2f, 2});
  auto tileA = LitMaterial(0x8d96a8, 0.15f), tileB = LitMaterial(0x737d92, 0.15f);
  // LitMaterial gives the "Lit" shader, so it is swapped here. Two materials cover the whole
  // floor, and a change to them reaches all its tiles.
  for (Material* m : {tileA.get(), tileB.get()}) {
    m->SetShader(Shader::Find("Reveal"));
    m->SetFloat("_RevealRadius", 6.5f);
    m->SetFloat("_RevealEdge", 0.5f);
    m->SetColor("_RevealColor", Color::Hex(0x7ff6ff));
    m->SetFloat("_RevealGlow", 1.2f);
  }
  // Seven by nine tiles, 2 units apart, with centres from -6 to 6 in x and from -4 to 12 in z.
  for (int x = -3; x <= 3; ++x)
    for (int z = -2; z <= 6; ++z) {
      // The lowest bit of x + z alternates like a chessboard, for negative sums too: (-3, -2)
      // gives -5, which is odd and takes tileA, and (-3, -1) gives -4 and takes tileB.
      GameObject* t = Part(w, "Tile", nullptr, tile, ((x + z) & 1) ? tileA : tileB,
                           {static_cast<float>(x) * 2.0f, -0.1f, static_cast<float>(z) * 2.0f});
      t->SetStatic(true);
    }

  auto red = LitMaterial(0xd9534f), dark = LitMaterial(0x3b3f4a), skin = LitMaterial(0xf0c8a0);
  auto blue = LitMaterial(0x4f86d9), teal = LitMaterial(0x3fb7a0), gold = LitMaterial(0xe8b13a);
  BoxFigure(w, "FigureLeft", {-2.6f, 0, 3.2f}, 160, red, dark, skin);
  BoxFigure(w, "FigureRight", {2.7f, 0, 4.2f}, 200, blue, dark, skin);
  GameObject* hero = SkinnedFigure(w, {0.9f, 0, 0.6f}, teal);
  hero->AddComponent<worldRevealObject>();

  // The glowing blade in the hero's right hand.
  Transform* hand = hero->transform().FindDeep("ArmR");
  GameObject* saber = w.CreateObject("Saber", hand);
  saber->transform().SetLocalPosition({0, -0.62f, 0.1f});
  saber->transform().SetLocalRotation(Euler(80, 0, 0));
  Part(w, "Hilt", &saber->transform(), CreateCylinderMesh(0.05f, 0.28f, 8), LitMaterial(0xb8bcc6, 1.0f), {0, 0, 0});
  auto glow = std::make_shared<Material>("Unlit");
  glow->SetColor(Color::Hex(0x7ff6ff));
  glow->SetFloat("_Intensity", 4.0f);
  // Raised by 0.28, the hilt's height, so the blade begins where the hilt ends.
  GameObject* blade = Part(w, "Blade", &saber->transform(), CreateCylinderMesh(0.035f, 1.3f, 8), glow, {0, 0.28f, 0});
  // A blade that glows should not throw a dark shadow of its own.
  blade->GetComponent<MeshRenderer>()->castShadows = false;

  // A crystal spinning over a pedestal, with sparks rising around it.
  Part(w, "Pedestal", nullptr, CreateCylinderMesh(0.55f, 0.6f, 7), dark, {-0.9f, 0, 4.8f});
  GameObject* crystal = Part(w, "Crystal", nullptr, CreateSphereMesh(0.55f, 0), gold, {-0.9f, 1.45f, 4.8f});
  crystal->transform().SetLocalScale({1, 1.5f, 1});
  auto* spin = crystal->AddComponent<Spinner>();
  spin->degreesPerSecond = {0, 70, 0};
  spin->bobHeight = 0.15f;

  GameObject* sparks = w.CreateObject("Sparks");
  sparks->transform().SetPosition({-0.9f, 0.65f, 4.8f});
  sparks->transform().SetRotation(Euler(-90, 0, 0));
  auto* ps = sparks->AddComponent<ParticleSystem>();
  ps->rateOverTime = 40;
  // Thirty sparks at time 0, so the fountain does not start out empty while the steady rate builds
  // up.
  ps->bursts.push_back({0, 30});
  // At 40 sparks a second living 1.2 s on average, about 48 are in the air at a time.
  ps->startLifetimeMin = 0.8f;
  ps->startLifetimeMax = 1.6f;
  ps->startSpeedMin = 1.5f;
  ps->startSpeedMax = 3.2f;
  ps->startSizeMin = 0.08f;
  ps->startSizeMax = 0.16f;
  ps->spreadAngle = 35;
  ps->gravity = 0.25f;
  ps->sizeOverLifeEnd = 0.3f;
  ps->startColor = Color(1.0f, 0.85f, 0.4f, 1);
  // Alpha falls to 0 by the end of a spark's life, so it fades out instead of popping away.
  ps->endColor = Color(1.0f, 0.35f, 0.1f, 0);
  auto sparkMat = std::make_shared<Material>("Additive");
  sparkMat->SetFloat("_Soft", 1);
  sparkMat->SetFloat("_Intensity", 2.5f);
  ps->material = sparkMat;
}

}  // namespace content

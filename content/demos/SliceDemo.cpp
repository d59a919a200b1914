// The slice demo: a runner, a crate and the saber boss stand in turn on a stage and are cut
// apart every 1.5 s, once (two pieces) and then twice (four pieces), over and over. The pieces
// fall, tumble on the floor and vanish 4 s after their cut. Headless it shows the cut's cost in
// the trace ("cut" events carry their wall-clock microseconds).
#include <memory>
#include <string>

#include "content/demos/Demos.h"
#include "content/templates/CameraRig.h"
#include "content/templates/Enemies.h"
#include "content/templates/LowPoly.h"
#include "content/templates/SlicedDouble.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "src/slicing/MeshCutting.h"

namespace content {

namespace {

using namespace engine;

// A banded crate, tagged "Box": planks in submesh 0, bands in submesh 1, a material each.
GameObject* MakeCrate(World& w, Vector3 at) {
  auto band = BoxMesh({1.16f, 0.16f, 1.16f}, Color::Hex(0x5e3b1e));
  const MeshPiece pieces[] = {{BoxMesh({1.1f, 1.1f, 1.1f}, Color::Hex(0xc98b4f))},
                              {band, {0, -0.36f, 0}, quat::identity, Color::White(), 1},
                              {band, {0, 0.36f, 0}, quat::identity, Color::White(), 1}};
  auto mesh = CombinedMesh("Crate", pieces);
  GameObject* crate = w.CreateObject("Crate");
  crate->SetTag("Box");
  crate->transform().SetPosition(at + Vector3(0, 0.55f, 0));
  crate->transform().SetRotation(Euler(0, 25, 0));
  crate->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto wood = std::make_shared<Material>("Lit");
  wood->SetFloat("_RimStrength", 0.4f);
  auto iron = std::make_shared<Material>("Lit");
  iron->SetFloat("_RimStrength", 1.0f);
  crate->AddComponent<MeshRenderer>()->SetSharedMaterials({wood, iron});
  crate->AddComponent<MeshCutting>()->ExplodeForce = 120;
  return crate;
}

// Puts the next target on the stage, and cuts the one standing there every 1.5 s. Traces
// {"kind":"slicedemo","activePieces":n} whenever the number of pieces on the stage changes.
class SliceDemoDirector : public Component {
 public:
  static constexpr float kInterval = 1.5f;

  void Start() override { Stage(); }

  void Tick() override {
    timer_ += Time::deltaTime();
    if (timer_ >= kInterval) {
      timer_ -= kInterval;
      Cut();
      Stage();
    }
    CountPieces();
  }

 private:
  // Runner, crate, boss, crate, ...; each on its own spot, free again (its pieces gone) when
  // its turn comes back 6 s later.
  void Stage() {
    const int kind = next_ % 4;
    const Vector3 at(-1.5f + static_cast<float>(kind), 0, 0);
    ++next_;
    if (kind == 1 || kind == 3) {
      target_ = MakeCrate(world(), at);
      cutting_ = target_->GetComponent<MeshCutting>();
      return;
    }
    // Both face the camera (the runner's figure is turned about within its template).
    target_ = world().Instantiate(kind == 0 ? "Runner" : "SaberBoss", at, kind == 0 ? quat::identity : Euler(0, 180, 0));
    Transform* body = target_ ? target_->transform().FindDeep(kSlicedDoubleName) : nullptr;
    cutting_ = body ? body->gameObject().GetComponent<MeshCutting>() : nullptr;
  }

  // What a killer does with a figure: the double leaves it, shows, and is cut; the figure goes.
  void Cut() {
    MeshCutting* cutting = cutting_.get();
    if (!cutting) return;
    cutting->CutCascades = cuts_ % 2 == 0 ? 1 : 2;
    ++cuts_;
    GameObject& piece = cutting->gameObject();
    if (GameObject* figure = target_.get(); figure && figure != &piece) {
      piece.transform().SetParent(nullptr);
      piece.SetActive(true);
      Destroy(figure);
    }
    cutting->DestroyMesh();
  }

  // Pieces that vanished are destroyed, so a long windowed run does not pile them up.
  void CountPieces() {
    int active = 0;
    for (MeshCollider* c : world().FindObjectsOfType<MeshCollider>(true)) {
      if (c->gameObject().activeInHierarchy())
        ++active;
      else
        Destroy(&c->gameObject());
    }
    if (active != lastCount_) world().trace().Emit("slicedemo", {{"activePieces", active}});
    lastCount_ = active;
  }

  Ref<GameObject> target_;
  Ref<MeshCutting> cutting_;
  float timer_ = 0;
  int next_ = 0, cuts_ = 0, lastCount_ = 0;
};

}  // namespace

void BuildSliceDemo(World& w) {
  if (!w.resources().HasTemplate("Runner")) RegisterEnemyTemplates(w);

  GameObject* camObj = w.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->transform().SetPosition({0, 4.4f, -9.5f});
  camObj->transform().LookAt(Vector3(0, 0.6f, 0.5f));
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  cam->backgroundColor = Color::Hex(0x9ad6f5);

  SunDef sun;  // a little higher and with darker shadows than the game's, on a close stage
  sun.pitch = 50;
  sun.shadowStrength = 0.8f;
  sun.shadowDistance = 30;
  AddSunLight(w, sun);

  // The stage: a sand floor the pieces land on, with a darker rim.
  GameObject* stage = w.CreateObject("Stage");
  stage->transform().SetPosition({0, -0.15f, 1});
  stage->AddComponent<BoxCollider>()->SetSize({9, 0.3f, 7});
  AddMeshPart(w, stage->transform(), "Floor", BoxMesh({9, 0.3f, 7}, Color::Hex(0xe9cf9c)), {0, 0, 0});
  AddMeshPart(w, stage->transform(), "Rim", BoxMesh({9.4f, 0.25f, 7.4f}, Color::Hex(0x8a6a44)), {0, -0.05f, 0});

  w.CreateObject("SliceDemo")->AddComponent<SliceDemoDirector>();
}

}  // namespace content

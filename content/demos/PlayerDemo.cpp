// The player demo: the player's figure four times over, playing idle, walk, die and dance side
// by side on a sand floor under the game's sky, so its clips can be seen and checked at once.
#include "content/demos/Demos.h"
#include "content/templates/CameraRig.h"
#include "content/templates/LowPoly.h"
#include "content/templates/Player.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "src/player/AnimState.h"

namespace content {

namespace {

using namespace engine;

// Holds its figure in one state; a once-only state (die) is played again every few seconds.
class ShowState : public Component {
 public:
  AnimState state = AnimState::idle;
  float replayEvery = 0;  // seconds; 0 never

  void Tick() override {
    Animator* a = GetComponent<Animator>();
    if (!a) return;
    since_ += Time::deltaTime();
    bool replay = replayEvery > 0 && since_ >= replayEvery;
    if (replay) since_ = 0;
    a->SetInteger("AnimStateInt", replay ? static_cast<int>(AnimState::idle) : static_cast<int>(state));
  }

 private:
  float since_ = 0;
};

}  // namespace

void BuildPlayerDemo(World& world) {
  RegisterPlayerTemplates(world);
  GameObject* cam = world.CreateObject("MainCamera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 4.6f, -11.0f});
  cam->transform().LookAt(Vector3(0, 0.7f, 2.2f));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 36;
  camera->backgroundColor = Color::Hex(0x9ad6f5);

  SunDef sun;
  sun.shadowDistance = 30;  // the close stage: a tighter shadow map than the game's lane
  AddSunLight(world, sun);

  AddMeshPart(world, world.CreateObject("Floor")->transform(), "Sand", BoxMesh({14, 0.2f, 14}, Color::Hex(0xf3dfa2)),
              {0, -0.1f, 3});

  // Two rows for the portrait screen: idle and die in front (a fall goes back, out of the way),
  // walk and dance behind.
  struct Slot {
    AnimState state;
    Vector3 at;
    float replay;
  };
  for (Slot s : {Slot{AnimState::idle, {1, 0, 0}, 0}, Slot{AnimState::die, {-1, 0, 0}, 2.5f},
                 Slot{AnimState::walk, {-1.1f, 0, 4.5f}, 0}, Slot{AnimState::dance, {1.1f, 0, 4.5f}, 0}}) {
    GameObject* figure = world.Instantiate(kPlayerFigureTemplate, s.at, Euler(0, 150, 0));
    if (!figure) continue;
    auto* show = figure->AddComponent<ShowState>();
    show->state = s.state;
    show->replayEvery = s.replay;
  }
}

}  // namespace content

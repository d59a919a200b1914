// The boss demo: the saber boss's figure eight times over, each holding one of its clips (walk,
// guard, both swings slowed at the quick-time moment, both parry responses, a hit, dizzy with
// its stars), on a sand floor under the game's sky, so the duel's poses can be checked at once.
#include "content/demos/Demos.h"
#include "content/templates/Boss.h"
#include "content/templates/CameraRig.h"
#include "content/templates/LowPoly.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "src/enemies/SaberBoss.h"

namespace content {

namespace {

using namespace engine;

// Plays its figure's state at the duel's pace from the guard, again every `every` seconds; a
// swing slows to the boss's crawl 1 s in, as in the quick-time moment.
class ShowBossState : public Component {
 public:
  SaberBossAnimState state = SaberBossAnimState::idle;
  bool slowSwing = false;
  float every = 4;
  static constexpr float kGuardTime = 0.2f;  // seconds in the guard before each replay

  void Start() override { Restart(); }

  void Tick() override {
    Animator* a = GetComponent<Animator>();
    if (!a) return;
    since_ += Time::deltaTime();
    if (since_ >= every) Restart();
    if (since_ < kGuardTime) return;
    a->SetInteger("AnimStateInt", static_cast<int>(state));
    if (slowSwing && since_ >= kGuardTime + 1.0f) a->speed = SaberBoss::kSlowedSwingSpeed;
  }

 private:
  void Restart() {
    since_ = 0;
    if (Animator* a = GetComponent<Animator>()) {
      a->speed = SaberBoss::kDuelAnimatorSpeed;
      a->SetInteger("AnimStateInt", static_cast<int>(SaberBossAnimState::idle));
    }
  }
  float since_ = 0;
};

}  // namespace

void BuildBossDemo(World& world) {
  GameObject* cam = world.CreateObject("MainCamera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 7.0f, -24.0f});
  cam->transform().LookAt(Vector3(0, 1.5f, 3.0f));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 34;
  camera->backgroundColor = Color::Hex(0x9ad6f5);

  SunDef sun;
  sun.shadowDistance = 30;  // the close stage: a tighter shadow map than the game's lane
  AddSunLight(world, sun);

  AddMeshPart(world, world.CreateObject("Floor")->transform(), "Sand", BoxMesh({20, 0.2f, 20}, Color::Hex(0xf3dfa2)),
              {0, -0.1f, 4});

  struct Slot {
    SaberBossAnimState state;
    bool slow;
    Vector3 at;
  };
  using S = SaberBossAnimState;
  // Four in front, four behind, all facing the camera.
  const Slot slots[] = {
      {S::slashLeftToRight, true, {-3.6f, 0, 0}},  {S::slashRightToLeft, true, {-1.2f, 0, 0}},
      {S::parryResponseLeftToRight, false, {1.2f, 0, 0}}, {S::parryResponseRightToLeft, false, {3.6f, 0, 0}},
      {S::run, false, {-3.6f, 0, 6}},  {S::idle, false, {-1.2f, 0, 6}},
      {S::stun, false, {1.2f, 0, 6}},  {S::dizzy, false, {3.6f, 0, 6}},
  };
  for (const Slot& s : slots) {
    GameObject* figure = BuildBossFigure(world);
    figure->transform().SetPositionAndRotation(s.at, Euler(0, 180, 0));
    auto* show = figure->AddComponent<ShowBossState>();
    show->state = s.state;
    show->slowSwing = s.slow;
    if (s.state != S::dizzy)
      if (Transform* stars = figure->transform().Find("Body/Hips/Spine/Head/StunStars")) stars->gameObject().SetActive(false);
  }
}

}  // namespace content

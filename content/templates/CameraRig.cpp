/*
 * Assembles the main camera and the sun from tuning values. Each definition struct starts with its
 * defaults, the tuning is applied over them, and the result is copied into engine components. The
 * camera path builds a following parent first, then the camera on a child, then whichever post
 * effects the definition and the run's settings both allow. The sun path lights an object and
 * gives the same definition to the animation, so light and clips agree on the daytime angle.
 */
#include "content/templates/CameraRig.h"

#include "content/templates/Tuning.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "src/presentation/CameraFollow.h"
#include "src/presentation/CameraMovement.h"
#include "src/presentation/CameraShake.h"
#include "src/presentation/DebugToggles.h"
#include "src/presentation/DepthEffects.h"
#include "src/presentation/HVBloomEffect.h"

using namespace engine;

namespace content {

namespace {

std::shared_ptr<Material> FogMaterial(const Tuning& tuning) {
  FogDef def;
  tuning.Apply(kFogTuning, def);
  auto fog = std::make_shared<Material>("HeightFog");
  fog->name = "Fog";
  fog->SetColor("_FogColor", def.color);
  // The shader reads these values by position, so the order within each vector must stay in step
  // with HeightFog; the fourth component is just filled with zero.
  fog->SetVector("_FogDistance", {def.startDistance, def.density, def.opacity, 0});
  fog->SetVector("_FogHeight", {def.baseHeight, def.heightFalloff, def.skyReach, 0});
  fog->SetFloat("_Sharpennoise", def.noise ? 1.0f : 0.0f);
  fog->SetFloat("_Enabledistortion", def.distortion ? 1.0f : 0.0f);
  return fog;
}

// Debug keys 1 and 2 move the sun to a low dusk light and back, over a few seconds.
void AddSunsetAnimation(GameObject& sun, const SunDef& def) {
  auto day = std::make_shared<AnimationClip>("Day", 1.0f, false);
  // Each clip holds a single key, so it is a fixed pose; the visible movement comes from the
  // three-second blend between the states.
  day->EulerKey("", 0, {def.pitch, def.yaw, 0});
  auto dusk = std::make_shared<AnimationClip>("Dusk", 1.0f, false);
  // With the default pitch 48 and yaw 30, dusk lies at pitch 14.4 and yaw 65.
  dusk->EulerKey("", 0, {def.pitch * 0.3f, def.yaw + 35, 0});
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "Sunset";
  controller->AddTrigger("activateTransition");
  controller->AddTrigger("activateTransition_inv");
  controller->AddState("Day", day);
  controller->AddState("Dusk", dusk);
  controller->AddTransition("Day", "Dusk", {AnimatorCondition::Trigger("activateTransition")}, 3.0f);
  controller->AddTransition("Dusk", "Day", {AnimatorCondition::Trigger("activateTransition_inv")}, 3.0f);
  auto* animator = sun.AddComponent<Animator>();
  animator->controller = controller;
  sun.AddComponent<animationController>()->anim = animator;
}

}  // namespace

// The target must not be null, since its position is read here to place the rig.
GameObject* BuildCameraRig(World& world, const Tuning& tuning, GameObject* target) {
  CameraRigDef def;
  tuning.Apply(kCameraRigTuning, def);
  GameObject* rig = world.CreateObject("CameraRig");
  auto* follow = rig->AddComponent<CameraFollow>();
  tuning.Apply(kCameraFollowTuning, *follow);
  follow->SetTarget(target);
  // The offset is read after the tuning has been applied to the follower, so the rig starts at the
  // tuned distance.
  rig->transform().SetPositionAndRotation(target->transform().position() + follow->offset, Euler(def.pitch, 0, 0));
  rig->AddComponent<CameraMovement>();
  GameObject* cam = world.CreateObject("MainCamera", &rig->transform());
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  cam->AddComponent<AudioListener>();
  camera->fieldOfView = def.fieldOfView;
  camera->backgroundColor = def.backgroundColor;
  tuning.Apply(kCameraShakeTuning, *cam->AddComponent<CameraShake>());
  cam->AddComponent<EnableDepthMap>();

  const AppSettings* settings = world.GetService<AppSettings>();
  // Without an AppSettings service the post effects stay on; only an explicit noPost turns them
  // off.
  const bool post = !(settings && settings->noPost);
  if (post && def.fog) {
    auto* fog = cam->AddComponent<VerticalFog>();
    fog->camera = camera;
    fog->material = FogMaterial(tuning);
    // Both toggles hold the very material the fog draws with; a copy would leave the picture
    // unchanged when they flip a value.
    cam->AddComponent<ToggleDistortion>()->mat = fog->material;
    cam->AddComponent<ToggleNoise>()->mat = fog->material;
  }
  if (post && def.bloom) {
    auto* bloom = cam->AddComponent<HVBloomEffect>();
    bloom->bloomShader = Shader::Find("Bloom");
    tuning.Apply(kHVBloomEffectTuning, *bloom);
  }
  return rig;
}

GameObject* AddSunLight(World& world, const SunDef& def) {
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(Euler(def.pitch, def.yaw, 0));
  auto* light = sun->AddComponent<Light>();
  light->color = def.color;
  light->intensity = def.intensity;
  light->shadowStrength = def.shadowStrength;
  light->ambient = def.ambient;
  light->rim = def.rim;
  light->shadowDistance = def.shadowDistance;
  return sun;
}

void BuildSun(World& world, const Tuning& tuning) {
  SunDef def;
  tuning.Apply(kSunTuning, def);
  // One definition serves both calls: were they to differ, the Day pose would pull the sun away
  // from the angle it was lit at.
  AddSunsetAnimation(*AddSunLight(world, def), def);
}

}  // namespace content

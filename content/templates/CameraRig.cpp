#include "content/templates/CameraRig.h"

#include "content/templates/Tuning.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "src/presentation/CameraFollow.h"
#include "src/presentation/CameraMovement.h"
#include "src/presentation/CameraShake.h"

using namespace engine;

namespace content {

void BuildCameraRig(World& world, const Tuning& tuning, GameObject* target) {
  CameraRigDef def;
  tuning.Apply(kCameraRigTuning, def);
  GameObject* rig = world.CreateObject("CameraRig");
  auto* follow = rig->AddComponent<CameraFollow>();
  tuning.Apply(kCameraFollowTuning, *follow);
  follow->SetTarget(target);
  rig->transform().SetPositionAndRotation(target->transform().position() + follow->offset, Euler(def.pitch, 0, 0));
  rig->AddComponent<CameraMovement>();
  GameObject* cam = world.CreateObject("MainCamera", &rig->transform());
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  cam->AddComponent<AudioListener>();
  camera->fieldOfView = def.fieldOfView;
  camera->backgroundColor = def.backgroundColor;
  tuning.Apply(kCameraShakeTuning, *cam->AddComponent<CameraShake>());
}

void BuildSun(World& world, const Tuning& tuning) {
  SunDef def;
  tuning.Apply(kSunTuning, def);
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(Euler(def.pitch, def.yaw, 0));
  auto* light = sun->AddComponent<Light>();
  light->color = def.color;
  light->intensity = def.intensity;
  light->shadowStrength = def.shadowStrength;
  light->ambient = def.ambient;
  light->rim = def.rim;
  light->shadowDistance = def.shadowDistance;
}

}  // namespace content

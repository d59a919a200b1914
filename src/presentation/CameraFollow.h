/*
 * Holds the settings and switches of a camera that trails a target, with two stored offsets to
 * choose between. Zooming is done by overwriting offset, so offset is the placement in force and
 * not only an authored value. The follow flag is separate from the zoom: stopping or starting
 * changes no offset.
 */
#pragma once
// Keeps the camera at an offset from the player's rig, closer while the saber is thrown.
#include "engine/core/Component.h"
#include "engine/core/DataContract.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class CameraFollow : public engine::Component {
 public:
  static CameraFollow* instance;

 private:
  engine::Ref<engine::GameObject> target;

 public:
  float smoothSpeed = 0.125f;
  engine::Vector3 offset{0, 3.0f, -5.0f};

 private:
  engine::Vector3 desiredPosition{0, 0, 0};
  bool shouldFollow = true;
  engine::Vector3 zoomInOffset{0, 2.2f, -3.4f};
  float zoomedSmoothSpeed = 3.0f;
  float zoomOutDelay = 1.0f;
  engine::Vector3 initialOffset{0, 0, 0};

 public:
  // Authoring, done by the scene before the first frame.
  void SetTarget(engine::GameObject* t) { target = t; }
  // Stores the values only. If ZoomIn has already run, offset keeps the earlier zoom placement
  // until ZoomIn is called again.
  void SetZoom(engine::Vector3 inOffset, float zoomedSpeed, float outDelay) {
    zoomInOffset = inOffset;
    zoomedSmoothSpeed = zoomedSpeed;
    zoomOutDelay = outDelay;
  }
  bool following() const { return shouldFollow; }

  // The authored values (tuning.json "CameraFollow").
  static void Describe(engine::Contract<CameraFollow>& c) {
    c.Field("offset", &CameraFollow::offset, {-50, 50}, "units", "from the player to the camera rig")
        .Field("zoomInOffset", &CameraFollow::zoomInOffset, {-50, 50}, "units", "the offset while the saber is thrown")
        .Field("smoothSpeed", &CameraFollow::smoothSpeed, {0, 100}, "per second", "how fast the rig catches up")
        .Field("zoomedSmoothSpeed", &CameraFollow::zoomedSmoothSpeed, {0, 100}, "per second",
               "how fast it catches up away from the normal offset")
        .Field("zoomOutDelay", &CameraFollow::zoomOutDelay, {0, 60}, "s",
               "from the throw's last kill to zooming out");
  }

  void StartFollowing() { shouldFollow = true; }
  void StopFollowing() { shouldFollow = false; }
  void StopFollowingAndAutoStart();
  void ZoomIn() { offset = zoomInOffset; }
  // Restores whatever initialOffset holds, which is zero by default, so the normal offset has to
  // be stored there before the first ZoomOut.
  void ZoomOut() { offset = initialOffset; }
  void ZoomOutAfterDelay();

  void OnCreate() override;
  void OnEnable() override;
  void Start() override;
  void LateTick() override;
  void OnDisable() override;
  void OnDestroy() override;
};

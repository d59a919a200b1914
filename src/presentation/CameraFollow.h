#pragma once
// Keeps the camera at an offset from the player's rig, closer while the saber is thrown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

class CameraFollow : public engine::Component {
 public:
  static CameraFollow* instance;

 private:
  engine::Ref<engine::GameObject> target;

 public:
  float smoothSpeed = 0.125f;
  engine::Vector3 offset{0, 0, 0};

 private:
  engine::Vector3 desiredPosition{0, 0, 0};
  bool shouldFollow = true;
  engine::Vector3 zoomInOffset{0, 0, 0};
  float zoomedSmoothSpeed = 0.125f;
  float zoomOutDelay = 0;
  engine::Vector3 initialOffset{0, 0, 0};

 public:
  // Authoring, done by the scene before the first frame.
  void SetTarget(engine::GameObject* t) { target = t; }
  void SetZoom(engine::Vector3 inOffset, float zoomedSpeed, float outDelay) {
    zoomInOffset = inOffset;
    zoomedSmoothSpeed = zoomedSpeed;
    zoomOutDelay = outDelay;
  }
  bool following() const { return shouldFollow; }

  void StartFollowing() { shouldFollow = true; }
  void StopFollowing() { shouldFollow = false; }
  void StopFollowingAndAutoStart();
  void ZoomIn() { offset = zoomInOffset; }
  void ZoomOut() { offset = initialOffset; }
  void ZoomOutAfterDelay();

  void OnCreate() override;
  void OnEnable() override;
  void Start() override;
  void LateTick() override;
  void OnDisable() override;
  void OnDestroy() override;
};

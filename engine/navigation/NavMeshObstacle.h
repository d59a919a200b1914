#pragma once
// NavMeshObstacle: while enabled it carves its shape (grown by the agent radius) out of the
// navigation mesh, so agents route around it; disabling removes the carve. It follows its
// transform: moving beyond moveThreshold (or turning) re-carves at the new place.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class NavMeshObstacle : public Component {
 public:
  enum class Shape { Box, Cylinder };

  Shape shape = Shape::Box;
  Vector3 center{0, 0, 0};  // local to the transform, scaled with it
  Vector3 size{1, 1, 1};    // box, local units
  float radius = 0.5f;      // cylinder, local units (x/z scale applies)
  float height = 2.0f;      // cylinder, local units, centred on center
  float moveThreshold = 0.1f;  // units moved before the carve follows

  // True when the carve is on the current mesh (or queued for it).
  bool carving() const { return carved_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  unsigned int ref_ = 0;  // tile cache obstacle reference, 0 when none
  bool carved_ = false;
  Vector3 carvedPosition_{0, 0, 0};
  float carvedYaw_ = 0;
  uint32_t carvedVersion_ = 0;
};

}  // namespace engine

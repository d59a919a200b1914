#pragma once
// --watch: one trace line a frame for each named object, so a test or a bug report can follow
// the blade, an enemy or the camera without code:
//   {"kind":"watch","name":N,"position":[x,y,z],"euler":[x,y,z],"active":bool}
// position is the world position, euler the local Euler angles (degrees, 0..360). The object is
// the first active one with the name, else the first inactive one; with none the line has only
// "name" and "active": false. Written at the end of each frame, after destruction.
#include <string>
#include <vector>

#include "engine/core/World.h"

class ObjectWatch : public engine::WorldSystem {
 public:
  explicit ObjectWatch(engine::World& world) : world_(world) {}
  std::vector<std::string> names;

  void OnEndFrame() override;

 private:
  engine::World& world_;
};

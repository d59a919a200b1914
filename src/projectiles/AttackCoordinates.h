#pragma once
// AttackCoordinates: the data asset a pattern names, the Euler angles (degrees) the player's
// sword pose steps through. Assets are read-only once loaded and shared by reference, so a
// queued pattern outlives the weapon that queued it.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/DataContract.h"
#include "engine/math/Vector.h"

namespace engine {
class Resources;
}

struct AttackCoordinates {
  std::string name;  // the resource path it was loaded from ("Right"); not authored
  std::vector<engine::Vector3> targetEulerRot;

  static void Describe(engine::Contract<AttackCoordinates>& c);
};

// The data file of a resource path: "attack-coordinates/<path>.json".
std::string AttackCoordinatesFile(std::string_view path);

// Reads the asset at a resource path; null with the reason when it is missing or malformed.
std::shared_ptr<const AttackCoordinates> LoadAttackCoordinates(engine::Resources& resources, std::string_view path,
                                                               std::string* error);

// The assets one weapon has asked for, each read once. A path that failed is remembered as
// failed, so it is neither read nor reported again.
class AttackCoordinatesCache {
 public:
  // The asset at path, or null (the first failure logs one warning per world).
  std::shared_ptr<const AttackCoordinates> Get(engine::Resources& resources, const std::string& path);

 private:
  std::vector<std::pair<std::string, std::shared_ptr<const AttackCoordinates>>> loaded_;
};

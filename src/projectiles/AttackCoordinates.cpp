/*
 * Turns a pattern path into a shared, read-only asset: the path becomes a file name, the JSON is
 * loaded and its fields are read into a new object. The cache sits in front of the loader, so
 * repeated requests for one path return the same asset. A failure comes back as null plus an error
 * text, which the cache puts into its warning.
 */
#include "src/projectiles/AttackCoordinates.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace engine;

void AttackCoordinates::Describe(Contract<AttackCoordinates>& c) {
  c.Field("targetEulerRot", &AttackCoordinates::targetEulerRot, {-360, 360}, "degrees",
          "rotations the sword pose steps through, each applied z, then x, then y");
}

std::string AttackCoordinatesFile(std::string_view path) {
  return "attack-coordinates/" + std::string(path) + ".json";
}

// error must point to a string, because a failed load writes through it unchecked.
std::shared_ptr<const AttackCoordinates> LoadAttackCoordinates(Resources& resources, std::string_view path,
                                                               std::string* error) {
  std::string file = AttackCoordinatesFile(path);
  DataError failure;
  const Json* json = resources.LoadJson(file, &failure);
  if (!json) {
    *error = failure.text();
    return nullptr;
  }
  auto asset = std::make_shared<AttackCoordinates>();
  if (!ReadFields(*json, *asset, file, error)) return nullptr;
  asset->name = std::string(path);
  return asset;
}

std::shared_ptr<const AttackCoordinates> AttackCoordinatesCache::Get(Resources& resources, const std::string& path) {
  for (const auto& [p, asset] : loaded_)
    if (p == path) return asset;
  std::string error;
  auto asset = LoadAttackCoordinates(resources, path, &error);
  if (!asset)
    Debug::LogWarningOnce("attack-coordinates:" + path, "projectiles",
                          "attack coordinates \"" + path + "\" unusable, shots of that pattern queue none: " + error);
  // Stored even when null, so the search above finds a failed path too.
  loaded_.emplace_back(path, asset);
  return asset;
}

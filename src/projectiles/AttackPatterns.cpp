/*
 * Maps each BulletType to two functions that make a fresh pattern and read its type or its path. A
 * path request builds the map if needed, then looks the type up; listing the types never builds
 * it.
 */
#include "src/projectiles/AttackPatterns.h"

namespace {

// Every concrete pattern class of the game, one line each.
template <class Pattern>
CoordinateFactory::PatternClass ClassOf() {
  // Neither lambda captures anything, so both convert to the plain function pointers PatternClass
  // holds.
  return {[] { return Pattern().Type(); }, [] { return Pattern().Path(); }};
}

const CoordinateFactory::PatternClass kPatternClasses[] = {
    ClassOf<StraightAttack>(),
    ClassOf<RightAttack>(),
    ClassOf<LeftAttack>(),
};

}  // namespace

std::optional<std::map<BulletType, CoordinateFactory::PatternClass>> CoordinateFactory::BulletsByType;

void CoordinateFactory::InitializeFactory() {
  if (BulletsByType) return;
  BulletsByType.emplace();
  // The key is what an instance reports; emplace keeps the first class if two report the same
  // type.
  for (const PatternClass& c : kPatternClasses) BulletsByType->emplace(c.typeOfNewInstance(), c);
}

std::string CoordinateFactory::GetAttackCoordinatesPath(BulletType _type) {
  InitializeFactory();
  auto it = BulletsByType->find(_type);
  if (it == BulletsByType->end()) return ResourcesBulletDataPath::Straight;
  return it->second.pathOfNewInstance();
}

std::vector<BulletType> CoordinateFactory::RegisteredTypes() {
  std::vector<BulletType> out;
  if (BulletsByType)
    for (const auto& [type, c] : *BulletsByType) out.push_back(type);
  return out;
}

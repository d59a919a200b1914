#pragma once
// The three attack patterns a rifle shot is tagged with, and the catalogue that maps a
// BulletType to the resource path of its AttackCoordinates asset.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"

enum class BulletType : int { straight = 0, right = 1, left = 2 };

// Base of every pattern. Abstract: only the concrete patterns below are made.
class AttackBaseClass {
 public:
  virtual ~AttackBaseClass() = default;
  virtual BulletType Type() const { return m_type; }
  virtual void SetType(BulletType value) { m_type = value; }
  virtual const std::string& Path() const { return m_path; }
  virtual void SetPath(std::string value) { m_path = std::move(value); }

 protected:
  AttackBaseClass() = default;

 private:
  BulletType m_type = BulletType::straight;
  std::string m_path;
};

// The resource paths the patterns name.
struct ResourcesBulletDataPath {
  static constexpr const char* const Straight = "Straight";
  static constexpr const char* const Right = "Right";
  static constexpr const char* const Left = "Left";
};

// A concrete pattern: its own type and path, set when made. The three patterns below are
// instances of it and add nothing.
template <BulletType kType, const char* const& kPath>
class AttackPattern : public AttackBaseClass {
 public:
  BulletType Type() const override { return type; }
  void SetType(BulletType value) override { type = value; }
  const std::string& Path() const override { return path; }
  void SetPath(std::string value) override { path = std::move(value); }

 private:
  BulletType type = kType;
  std::string path = kPath;
};

class StraightAttack final : public AttackPattern<BulletType::straight, ResourcesBulletDataPath::Straight> {};
class RightAttack final : public AttackPattern<BulletType::right, ResourcesBulletDataPath::Right> {};
class LeftAttack final : public AttackPattern<BulletType::left, ResourcesBulletDataPath::Left> {};

// The catalogue of pattern classes, built on the first request and never changed after, so it
// is shared by every world of the process.
class CoordinateFactory {
 public:
  // A registered pattern class: what a fresh instance of it answers.
  struct PatternClass {
    BulletType (*typeOfNewInstance)();
    std::string (*pathOfNewInstance)();
  };

  static void InitializeFactory();
  // The resource path of the type's pattern; "Straight" for a type no class reports.
  static std::string GetAttackCoordinatesPath(BulletType _type);
  // The registered types in order, empty before the first request.
  static std::vector<BulletType> RegisteredTypes();

 private:
  static std::optional<std::map<BulletType, PatternClass>> BulletsByType;
};

// The values of an enumeration in increasing numeric order; specialised per enumeration.
template <class T>
struct EnumValueList;

template <>
struct EnumValueList<BulletType> {
  static constexpr std::array<BulletType, 3> values{BulletType::straight, BulletType::right, BulletType::left};
};

// A value of T drawn uniformly from the game's random stream.
template <class T>
class RandomEnum {
 public:
  // Straight from the constant list: the first shot of a run allocates nothing either.
  static T Get() {
    constexpr auto& values = EnumValueList<T>::values;
    return values[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(values.size())))];
  }
};

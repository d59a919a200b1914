#pragma once
// AnimationClip: keyed local position, rotation and scale of transforms below an animated
// object. Paths are relative to that object, '/'-separated ("" is the object itself).
// Vectors interpolate linearly, rotations spherically; outside the keys the nearest key holds.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

struct Vector3Key {
  float time = 0;  // seconds from the clip's start
  Vector3 value{0};
};
struct RotationKey {
  float time = 0;
  Quaternion value{1, 0, 0, 0};
};

struct TransformCurve {
  std::string path;
  std::vector<Vector3Key> position;  // sorted by time
  std::vector<RotationKey> rotation;
  std::vector<Vector3Key> scale;
};

// The sampled local pose of one transform; only keyed channels are set.
struct LocalPose {
  bool hasPosition = false, hasRotation = false, hasScale = false;
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1};
};
using Pose = std::map<std::string, LocalPose, std::less<>>;

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop) : name(std::move(name)), length(length), loop(loop) {}

  std::string name;
  float length = 0;   // seconds; grows to cover keys added later
  bool loop = false;  // false: holds the last frame once its length is reached

  // Builders; keys may come in any order.
  AnimationClip& PositionKey(std::string_view path, float time, Vector3 value);
  AnimationClip& RotationKey(std::string_view path, float time, Quaternion value);
  AnimationClip& EulerKey(std::string_view path, float time, Vector3 degrees);
  AnimationClip& ScaleKey(std::string_view path, float time, Vector3 value);

  const std::vector<TransformCurve>& curves() const { return curves_; }
  // Clip time of t seconds of play: wrapped when looping, clamped otherwise.
  float WrapTime(double t) const;
  // Adds this clip's pose at t seconds of play to out.
  void Sample(double t, Pose& out) const;

  // From a JSON object (schema in docs/animation.md). Null with a reason when malformed.
  static std::shared_ptr<AnimationClip> FromJson(const Json& j, std::string* error = nullptr);

 private:
  TransformCurve& Curve(std::string_view path);
  std::vector<TransformCurve> curves_;
};

// The transforms a root's clip paths lead to, kept from frame to frame so that playing does
// not search the hierarchy: a path is looked up again only while its object is missing or
// after it was destroyed.
class PoseTargets {
 public:
  Transform* Find(Transform& root, std::string_view path);
  // Makes path's entry, still unresolved, so its first Find allocates nothing.
  void Reserve(const std::string& path) { bound_.try_emplace(path); }

 private:
  std::map<std::string, Ref<GameObject>, std::less<>> bound_;
};

// Forgets every channel but keeps the entries: sampling the same clips again allocates nothing.
void ClearPose(Pose& pose);
// Writes the pose's channels onto the transforms found under root; missing paths are skipped.
void ApplyPose(Transform& root, const Pose& pose, PoseTargets& targets);
// a = a blended towards b by w (0..1). A channel of b's paths that only one side keys blends
// with the transform's present value; paths only a keys stay as a has them.
void BlendPose(Transform& root, Pose& a, const Pose& b, float w, PoseTargets& targets);
// The transform at a clip path under root ("" is root), or null.
Transform* FindByPath(Transform& root, std::string_view path);

}  // namespace engine

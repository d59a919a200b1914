/*
 * Stores keyed transform curves, samples them into a Pose and carries poses over to a hierarchy.
 * The builders and FromJson keep each channel's keys sorted by time, which sampling relies on.
 * Playback then runs ClearPose, Sample, optionally BlendPose with a second pose, and ApplyPose,
 * with a PoseTargets remembering which object each path led to. A channel counts only when its
 * has-flag is set, so transforms keep whatever the clips do not key.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// upper_bound places a key after those of equal time, so the order stays sorted and two keys at
// one time keep the order they were added in, which makes a jump.
template <class K>
void InsertKey(std::vector<K>& keys, K k) {
  auto it = std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, const K& x) { return t < x.time; });
  keys.insert(it, k);
}

// Needs at least one key. With t strictly between the first and last key, hi is neither begin nor
// end, so hi - 1 is valid. Keys at 1 s and 3 s sampled at 1.5 s give u = 0.25.
Vector3 SampleVec(const std::vector<Vector3Key>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Vector3Key& k) { return x < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float u = span > 0 ? (t - lo->time) / span : 1;
  return lo->value + (hi->value - lo->value) * u;
}

Quaternion SampleRot(const std::vector<RotationKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const RotationKey& k) { return x < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  return Slerp(lo->value, hi->value, span > 0 ? (t - lo->time) / span : 1);
}

// Accepts exactly n + 1 numbers, the time first, so out must have room for n + 1 floats.
bool ReadVec(const Json& a, size_t n, float* out) {
  if (!a.is_array() || a.size() != n + 1) return false;
  for (size_t i = 0; i <= n; ++i) {
    if (!a[i].is_number()) return false;
    out[i] = a[i].get<float>();
  }
  return true;
}

}  // namespace

// Finds the path's curve or appends an empty one. The reference holds only until another curve is
// added, as the vector may then move its elements.
TransformCurve& AnimationClip::Curve(std::string_view path) {
  for (auto& c : curves_)
    if (c.path == path) return c;
  curves_.push_back(TransformCurve{std::string(path), {}, {}, {}});
  return curves_.back();
}

AnimationClip& AnimationClip::PositionKey(std::string_view path, float time, Vector3 value) {
  InsertKey(Curve(path).position, Vector3Key{time, value});
  length = std::max(length, time);
  return *this;
}
AnimationClip& AnimationClip::RotationKey(std::string_view path, float time, Quaternion value) {
  // Normalized so that Slerp works on unit quaternions. Inside the class RotationKey names this
  // method, so the struct needs its namespace.
  InsertKey(Curve(path).rotation, engine::RotationKey{time, Normalize(value)});
  length = std::max(length, time);
  return *this;
}
AnimationClip& AnimationClip::EulerKey(std::string_view path, float time, Vector3 degrees) {
  return RotationKey(path, time, Euler(degrees));
}
AnimationClip& AnimationClip::ScaleKey(std::string_view path, float time, Vector3 value) {
  InsertKey(Curve(path).scale, Vector3Key{time, value});
  length = std::max(length, time);
  return *this;
}

// With length 2, 5 s of play gives 1 when looping and 2 otherwise; a looping clip at exactly 2 s
// is back at 0. Negative times count as 0 in both cases, and the zero-length test keeps fmod from
// dividing by zero.
float AnimationClip::WrapTime(double t) const {
  if (length <= 0) return 0;
  if (t < 0) t = 0;
  if (!loop) return static_cast<float>(std::min<double>(t, length));
  return static_cast<float>(std::fmod(t, static_cast<double>(length)));
}

// Sets only the channels this clip keys and clears nothing, so a reused pose must go through
// ClearPose first or channels of an earlier clip would remain.
void AnimationClip::Sample(double time, Pose& out) const {
  const float t = WrapTime(time);
  for (const TransformCurve& c : curves_) {
    LocalPose& p = out[c.path];
    if (!c.position.empty()) {
      p.hasPosition = true;
      p.position = SampleVec(c.position, t);
    }
    if (!c.rotation.empty()) {
      p.hasRotation = true;
      p.rotation = SampleRot(c.rotation, t);
    }
    if (!c.scale.empty()) {
      p.hasScale = true;
      p.scale = SampleVec(c.scale, t);
    }
  }
}

// Stops at the first malformed part and returns null, dropping the clip built so far. Keys go
// through the builders, so they may be listed in any order and the length grows with them.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, std::string* error) {
  auto fail = [error](std::string why) -> std::shared_ptr<AnimationClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!j.is_object()) return fail("a clip is an object");
  auto clip = std::make_shared<AnimationClip>(j.value("name", std::string()), 0.0f, j.value("loop", false));
  const Json& curves = j.contains("curves") ? j["curves"] : Json::array();
  if (!curves.is_array()) return fail("clip \"" + clip->name + "\": \"curves\" is not an array");
  for (const Json& c : curves) {
    if (!c.is_object()) return fail("clip \"" + clip->name + "\": a curve is not an object");
    const std::string path = c.value("path", std::string());
    // "rotation" and "euler" feed the same rotation curve, so a path may mix both.
    struct Channel {
      const char* key;
      size_t n;
    } channels[] = {{"position", 3}, {"rotation", 4}, {"euler", 3}, {"scale", 3}};
    for (const Channel& ch : channels) {
      if (!c.contains(ch.key)) continue;
      if (!c[ch.key].is_array()) return fail("clip \"" + clip->name + "\" path \"" + path + "\": bad " + ch.key);
      for (const Json& k : c[ch.key]) {
        float v[5];
        if (!ReadVec(k, ch.n, v))
          return fail("clip \"" + clip->name + "\" path \"" + path + "\": a " + ch.key + " key is [time, " +
                      (ch.n == 4 ? "x, y, z, w]" : "x, y, z]"));
        std::string_view key = ch.key;
        // v[0] is the time. A rotation is listed as x, y, z, w but Quaternion takes w first, hence
        // v[4] in front.
        if (key == "position") clip->PositionKey(path, v[0], {v[1], v[2], v[3]});
        else if (key == "scale") clip->ScaleKey(path, v[0], {v[1], v[2], v[3]});
        else if (key == "euler") clip->EulerKey(path, v[0], {v[1], v[2], v[3]});
        else clip->RotationKey(path, v[0], Quaternion(v[4], v[1], v[2], v[3]));
      }
    }
  }
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<float>() < 0)
      return fail("clip \"" + clip->name + "\": \"length\" is not a number of seconds");
    // A given length can only extend the clip: keys up to 3 s with length 2 stay at 3, while
    // length 5 holds the last keys for 2 s more.
    clip->length = std::max(clip->length, j["length"].get<float>());
  }
  return clip;
}

Transform* FindByPath(Transform& root, std::string_view path) {
  return path.empty() ? &root : root.Find(path);
}

// Entries are kept by path alone, so one PoseTargets must serve one root. A live object is
// returned without checking that it still lies at that path; a failed search stores null and is
// repeated on the next call.
Transform* PoseTargets::Find(Transform& root, std::string_view path) {
  auto it = bound_.find(path);
  if (it != bound_.end() && it->second) return &it->second->transform();
  Transform* t = FindByPath(root, path);
  Ref<GameObject> target(t ? &t->gameObject() : nullptr);
  if (it == bound_.end())
    bound_.emplace(std::string(path), std::move(target));
  else
    it->second = std::move(target);
  return t;
}

void ClearPose(Pose& pose) {
  for (auto& [path, p] : pose) p = LocalPose{};
}

void ApplyPose(Transform& root, const Pose& pose, PoseTargets& targets) {
  for (const auto& [path, p] : pose) {
    // Entries left from other clips have no channel set, and skipping them first avoids searching
    // for paths nobody keys now.
    if (!p.hasPosition && !p.hasRotation && !p.hasScale) continue;
    Transform* t = targets.Find(root, path);
    if (!t) continue;
    if (p.hasPosition) t->SetLocalPosition(p.position);
    if (p.hasRotation) t->SetLocalRotation(p.rotation);
    if (p.hasScale) t->SetLocalScale(p.scale);
  }
}

// If a has x = 0 and b has x = 4, w = 0.25 gives 1. If only b keys it and the transform stands at
// 2, the result is 2.5.
void BlendPose(Transform& root, Pose& a, const Pose& b, float w, PoseTargets& targets) {
  w = std::clamp(w, 0.0f, 1.0f);
  for (const auto& [path, pb] : b) {
    if (!pb.hasPosition && !pb.hasRotation && !pb.hasScale) continue;  // an entry kept from another clip
    auto it = a.find(path);
    Transform* t = nullptr;
    // The transform is needed only to stand in for a channel one side lacks, so no lookup is made
    // when both key the same ones.
    if (it == a.end() || (pb.hasPosition != it->second.hasPosition) || (pb.hasRotation != it->second.hasRotation) ||
        (pb.hasScale != it->second.hasScale))
      t = targets.Find(root, path);
    LocalPose& pa = a[path];
    if (pb.hasPosition || pa.hasPosition) {
      // When the path leads to no transform, the other side's value stands in, so from equals to
      // and the weight has no effect.
      Vector3 from = pa.hasPosition ? pa.position : (t ? t->localPosition() : pb.position);
      Vector3 to = pb.hasPosition ? pb.position : (t ? t->localPosition() : pa.position);
      pa.position = from + (to - from) * w;
      pa.hasPosition = true;
    }
    if (pb.hasRotation || pa.hasRotation) {
      Quaternion from = pa.hasRotation ? pa.rotation : (t ? t->localRotation() : pb.rotation);
      Quaternion to = pb.hasRotation ? pb.rotation : (t ? t->localRotation() : pa.rotation);
      pa.rotation = Slerp(from, to, w);
      pa.hasRotation = true;
    }
    if (pb.hasScale || pa.hasScale) {
      Vector3 from = pa.hasScale ? pa.scale : (t ? t->localScale() : pb.scale);
      Vector3 to = pb.hasScale ? pb.scale : (t ? t->localScale() : pa.scale);
      pa.scale = from + (to - from) * w;
      pa.hasScale = true;
    }
  }
}

}  // namespace engine

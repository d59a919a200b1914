/*
 * Hashes the scene's objects into one number and, at the chosen interval, emits it to the trace.
 * The result depends on object order and exact float bits, so even 0.0 and -0.0 differ.
 */
#include "engine/core/StateDigest.h"

#include <cstdio>

namespace engine {

namespace {

struct Fnv1a {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  void Floats(const float* v, size_t n) { Bytes(v, n * sizeof(float)); }
};

}  // namespace

uint64_t StateDigest::Of(const World& world) {
  Fnv1a f;
  for (const GameObject* go : world.AllObjects()) {
    const std::string& name = go->name();
    f.Bytes(name.data(), name.size() + 1);  // with its terminator, so names do not run together
    const unsigned char active = go->activeSelf();
    f.Bytes(&active, 1);
    const Transform& t = go->transform();
    const Vector3 p = t.position(), s = t.localScale();
    const Quaternion q = t.rotation();
    // Position and rotation are world values, scale is local.
    const float pose[10] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
    f.Floats(pose, 10);
  }
  return f.h;
}

void StateDigest::OnEndFrame() {
  // Testing the interval first keeps zero out of the modulo; testing the trace avoids hashing for
  // nobody. An interval of 60 emits at frames 60, 120 and so on.
  if (interval_ <= 0 || world_.clock().frameCount % interval_ != 0 || !world_.trace().enabled()) return;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Of(world_)));
  world_.trace().Emit("digest", Json{{"objects", world_.objectCount()}, {"value", hex}});
}

}  // namespace engine

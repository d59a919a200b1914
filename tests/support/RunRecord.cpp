/*
 * Turns each frame of a run into its input as text, a digest of the scene and the real time step,
 * then finds where two such runs part. RecordFrame reads the state the last frame left in the
 * world, so it has to run before the next frame replaces it.
 */
#include "tests/support/RunRecord.h"

#include <cstdio>

#include "engine/core/StateDigest.h"

namespace engine::test {

namespace {

// %a writes a float's exact bits.
void Add(std::string& out, const char* format, double a, double b = 0) {
  char text[96];
  // Formats that take one value ignore the extra argument.
  std::snprintf(text, sizeof text, format, a, b);
  out += text;
}

}  // namespace

FrameRecord RecordFrame(World& world) {
  const InputState& in = world.input();
  FrameRecord r;
  for (const Touch& t : in.touches()) {
    r.input += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase));
    Add(r.input, "@%a,%a", t.position.x, t.position.y);
    Add(r.input, " d%a,%a", t.deltaPosition.x, t.deltaPosition.y);
    Add(r.input, " dt%a; ", t.deltaTime);
  }
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (in.GetKeyDown(key)) r.input += std::string(KeyName(key)) + " down; ";
    if (in.GetKeyUp(key)) r.input += std::string(KeyName(key)) + " up; ";
    if (in.GetKey(key)) r.input += std::string(KeyName(key)) + " held; ";
  }
  if (in.applicationResumed()) r.input += "resumed; ";
  // A pointer that merely rests or moves unpressed does not count as input, so an idle frame keeps
  // an empty string.
  if (!r.input.empty() || in.pointerHeld()) {
    Add(r.input, "pointer %a,%a", in.pointerPosition().x, in.pointerPosition().y);
    r.input += in.pointerHeld() ? " held" : "";
  }
  r.digest = StateDigest::Of(world);
  r.realSeconds = world.clock().realDeltaTime;
  return r;
}

// The comparison is exact and includes the time step. Lengths matter only once the shared frames
// agree: 100 against 120 frames gives "100 frames / 120".
std::string FirstDifference(const std::vector<FrameRecord>& a, const std::vector<FrameRecord>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    char digests[64];
    std::snprintf(digests, sizeof digests, "%016llx / %016llx", static_cast<unsigned long long>(a[i].digest),
                  static_cast<unsigned long long>(b[i].digest));
    // Frames are numbered from 1 here. The time steps are printed to six decimals, so two that
    // differ by less can look the same.
    return "frame " + std::to_string(i + 1) + ": input \"" + a[i].input + "\" / \"" + b[i].input + "\", digest " +
           digests + ", dt " + std::to_string(a[i].realSeconds) + " / " + std::to_string(b[i].realSeconds);
  }
  if (a.size() != b.size()) return std::to_string(a.size()) + " frames / " + std::to_string(b.size());
  return {};
}

}  // namespace engine::test

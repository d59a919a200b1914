#pragma once
// Static access to the phone's vibration service. Every call goes to the current world's
// haptics service, which traces it and drives a rumble device when one is plugged in.
#include <cstdint>
#include <vector>

namespace engine {
class Haptics;
}

// Haptic intensities; declared for content, no call takes one yet.
enum class HapticFeedbackTypes : int { LIGHT = 0, MEDIUM = 1, HEAVY = 2 };

class VibratorClass {
 public:
  VibratorClass() = delete;

  // The service of the world running now. Looked up on every call rather than cached: one
  // process runs many worlds one after another, each with its own service.
  static engine::Haptics& vibrator();

  static void Vibrate();
  static void Vibrate(int64_t milliseconds);
  // pattern alternates off and on durations in ms; repeat is the index to loop back to, -1 once.
  static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
  // The service always exists (it at least traces), so this is always true.
  static bool HasVibrator() { return true; }
  static void Cancel();
};

#pragma once
// A headless world for tests: fixed frame time, scripted touches and keys, trace capture.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine::test {

class TestWorld {
 public:
  explicit TestWorld(double frameTime = 1.0 / 60.0, uint64_t seed = 1);

  World& world() { return world_; }
  World* operator->() { return &world_; }
  double frameTime() const { return frameTime_; }

  void Step(int frames = 1);
  // Steps until at least this many game seconds have passed.
  void RunFor(float seconds);

  // Input, applied at the next frame's input sample.
  void TouchBegan(Vector2 pos, int finger = 0) { world_.input().QueueFingerDown(finger, pos); }
  void TouchMoved(Vector2 pos, int finger = 0) { world_.input().QueueFingerMove(finger, pos); }
  void TouchEnded(Vector2 pos, int finger = 0) { world_.input().QueueFingerUp(finger, pos); }
  void TouchCancelled(int finger = 0) { world_.input().QueueFingerCancel(finger); }
  void KeyDown(Key k) { world_.input().QueueKeyDown(k); }
  void KeyUp(Key k) { world_.input().QueueKeyUp(k); }
  // Press, one frame, release, one frame.
  void PressKey(Key k);

  // Captured trace events of a kind, in order.
  std::vector<Json> Events(std::string_view kind) const;
  // Captured log texts, in order.
  std::vector<std::string> LogLines() const;
  bool Logged(std::string_view text) const;

 private:
  World world_;
  double frameTime_;
};

}  // namespace engine::test

#include "src/autoplay/WalkerPlanner.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"
#include "src/enemies/StrokeCut.h"

using namespace engine;

namespace {
constexpr double kStrokeAgain = 0.35;  // seconds between two strokes
constexpr float kHalfStroke = 0.3f;    // of the screen width, each side of the body
constexpr float kReachShare = 0.9f;    // of the saber's reach: near enough to cut
}  // namespace

bool WalkerPlanner::Plan(const Perception& seen, BotContext& ctx) {
  const Perception::WalkerSeen* nearest = nullptr;
  for (const Perception::WalkerSeen& w : seen.walkers)
    if (seen.Ready(w.since) && w.distance <= w.cut->reach * kReachShare && (!nearest || w.distance < nearest->distance))
      nearest = &w;
  if (!nearest) return false;
  if (ctx.finger.Busy()) return true;
  if (seen.now() - struck_ < kStrokeAgain) return false;
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const Vector3 body = nearest->position + nearest->cut->transform().up() * (nearest->cut->bodyHeight * 0.5f);
  const Vector3 screen = camera->WorldToScreenPoint(body);
  if (screen.z <= 0) return false;
  const float y = std::clamp(screen.y, ctx.screenHeight * 0.2f, ctx.screenHeight * 0.9f);
  const float half = ctx.screenWidth * kHalfStroke;
  // Right to left and back by turns, each through the body.
  const float dir = rightward_ ? 1.0f : -1.0f;
  rightward_ = !rightward_;
  ctx.finger.Stroke({screen.x - dir * half, y}, {screen.x + dir * half, y});
  struck_ = seen.now();
  return true;
}

#include "src/autoplay/DeflectPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "src/autoplay/BotContext.h"
#include "src/autoplay/Perception.h"
#include "src/game/GameManager.h"
#include "src/input/FingerDrag.h"
#include "src/sword/Sword.h"

using namespace engine;

namespace {
// Along the blade from its pivot, in the saber's units: the blade runs from 0.11 to 0.85;
// the middle stretch is aimed for and the ends are left as the margin.
constexpr float kAimReach = 0.5f, kMinReach = 0.2f, kMaxReach = 0.8f;
constexpr float kMaxRoll = 85;    // degrees: the roll reaches 90 only at the screen's edge
constexpr int kHeights = 7;       // hilt heights tried between the saber's bounds
constexpr float kTooLate = 0.03f; // seconds: a crossing this close can no longer be met
}  // namespace

std::optional<DeflectPlanner::BladePose> DeflectPlanner::Plan(const Perception& seen) const {
  const Sword* sword = seen.sword;
  if (!sword) return std::nullopt;
  const Transform& t = sword->transform();
  const Quaternion parentRotation = t.parent() ? t.parent()->rotation() : quat::identity;
  const Vector3 euler = t.localEulerAngles();
  // The roll plane does not turn with the roll: its axes at roll 0 serve every roll.
  const Quaternion unrolled = parentRotation * Euler(euler.x, euler.y, 0);
  const Vector3 normal = unrolled * vec3::forward, right = unrolled * vec3::right, up = unrolled * vec3::up;
  const Vector3 lift = parentRotation * vec3::up;  // the way the hilt's height moves it
  const float height = t.localPosition().y;
  // The blade is drawn back in at 0.8 after each throw: its reach is measured in its own units.
  const float scale = std::max(t.lossyScale().y, 1e-3f);

  // The first crossing among the projectiles seen long enough.
  const Perception::Projectile* first = nullptr;
  float firstTime = 0;
  for (const Perception::Projectile& p : seen.projectiles) {
    if (!seen.Ready(p.since)) continue;
    const float closing = Dot(p.velocity, normal);
    if (closing > -1e-3f) continue;  // not flying at the blade's plane
    const float when = Dot(t.position() - p.position, normal) / closing;
    if (when < kTooLate) continue;
    if (!first || when < firstTime) {
      first = &p;
      firstTime = when;
    }
  }
  if (!first) return std::nullopt;

  std::optional<BladePose> best;
  float bestScore = 0;
  for (int i = 0; i < kHeights; ++i) {
    const float h = sword->minZ + (sword->maxZ - sword->minZ) * static_cast<float>(i) / (kHeights - 1);
    const Vector3 pivot = t.position() + lift * (h - height);
    const float when = Dot(pivot - first->position, normal) / Dot(first->velocity, normal);
    const Vector3 d = first->position + first->velocity * when - pivot;
    const float u = Dot(d, right), w = Dot(d, up);
    const float reach = std::sqrt(u * u + w * w) / scale;
    const float roll = std::atan2(-u, w) * mathf::Rad2Deg;  // rolling by +a turns the blade's tip to -x
    // Out of the blade's reach it still goes as near as it can: a graze may turn it.
    const float outside = std::max(kMinReach - reach, 0.0f) + std::max(reach - kMaxReach, 0.0f) +
                          std::max(std::fabs(roll) - kMaxRoll, 0.0f) * mathf::Deg2Rad * reach;
    const float score = std::fabs(reach - kAimReach) + 0.5f * std::fabs(h - height) + 10 * outside;
    if (!best || score < bestScore) {
      best = BladePose{mathf::Clamp(roll, -kMaxRoll, kMaxRoll), h};
      bestScore = score;
    }
  }
  return best;
}

Vector2 DeflectPlanner::FingerFor(const BladePose& pose, const Perception& seen, const BotContext& ctx) const {
  const float half = ctx.screenWidth * 0.5f;
  const bool inverted = GameManager::instance && GameManager::instance->InvertControls;
  // The saber's roll target is (x - half) / half x -90 (x +90 inverted).
  const float x = mathf::Clamp(half + (inverted ? pose.roll : -pose.roll) / 90.0f * half, 1.0f, ctx.screenWidth - 1);
  if (!ctx.finger.down() || !seen.sword) return {x, ctx.RestPoint().y};
  // How far the hilt moves for 100 pixels of the finger, as the saber reads it.
  const Vector2 at = ctx.finger.position();
  const std::optional<Vector3> moved =
      FingerMoveInParentSpace(seen.sword->transform(), at, at + Vector2{0, 100}, seen.sword->depthScale);
  if (!moved || std::fabs(moved->y) < 1e-5f) return {x, at.y};
  const float toGo = pose.hiltHeight - seen.sword->transform().localPosition().y;
  return {x, at.y + toGo / moved->y * 100};
}

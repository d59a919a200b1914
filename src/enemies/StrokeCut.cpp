/*
 * Tests each piece of a finger's path, from one touch event to the next, against this enemy's body
 * line on screen. The touch handlers feed Stroke, which drops pieces that are too slow or whose
 * enemy is out of play or out of reach, then asks Crosses. On a hit, Cut works out the throw and
 * kills the enemy.
 */
#include "src/enemies/StrokeCut.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "src/enemies/EnemyBehaviour.h"
#include "src/enemies/KillReport.h"
#include "src/input/InputSystem.h"
#include "src/presentation/SoundHub.h"
#include "src/presentation/VFXManager.h"

using namespace engine;

namespace {

// Distance from p to the segment ab.
float PointSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a, ap = p - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // The clamp keeps the nearest point on the segment. For a (0,0), b (10,0) and p (13,4), 1.3
  // becomes 1 and the distance is 5. A segment of no length counts as the point a.
  const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  return Distance(p, a + ab * t);
}

// Distance between the segments ab and cd: 0 when they cross.
float SegmentSegment(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  auto side = [](Vector2 o, Vector2 p, Vector2 q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const float d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  // They cross when each segment's ends lie on opposite sides of the other. A mere touch gives a
  // zero side and falls through to the end-point distances, which also come to 0.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  return std::min({PointSegment(a, c, d), PointSegment(b, c, d), PointSegment(c, a, b), PointSegment(d, a, b)});
}

}  // namespace

void StrokeCut::Start() {
  // Never unsubscribed: a listener that leaves reopens the reader's gates (docs/input.md); the
  // reader skips the destroyed.
  if (InputSystem* input = InputSystem::instance) input->SuscribeBehaviour(this);
}

void StrokeCut::TouchBegan(const Touch& touch) {
  m_last = touch.position;
  m_tracking = true;
}

void StrokeCut::TouchesMoved(const Touch& touch) {
  if (m_tracking) Stroke(touch.position);
}

void StrokeCut::TouchEnd(const Touch& touch) {
  if (m_tracking) Stroke(touch.position);
  m_tracking = false;
}

bool StrokeCut::Crosses(Vector2 a, Vector2 b) const {
  Camera* camera = Camera::main();
  if (!camera) return false;
  const Vector3 feet = transform().position();
  const float height = bodyHeight * transform().lossyScale().y;
  // The body line starts above the feet: at scale 1 and height 1.8 it runs from 0.27 to 1.8 units
  // up.
  const Vector3 low = camera->WorldToScreenPoint(feet + Vector3(0, height * 0.15f, 0));
  const Vector3 high = camera->WorldToScreenPoint(feet + Vector3(0, height, 0));
  if (low.z <= 0 || high.z <= 0) return false;  // behind the lens
  return SegmentSegment(a, b, {low.x, low.y}, {high.x, high.y}) <= slack;
}

void StrokeCut::Stroke(Vector2 to) {
  const Vector2 from = m_last;
  // Moved on before any test can return, so the next piece starts here even when this one is
  // dropped.
  m_last = to;
  const float dt = Time::unscaledDeltaTime();
  // Speed is judged in real time, so the time scale does not change it: 1500 pixels per second
  // over a 0.02 s frame asks for 30 pixels. A zero dt would let even a still finger pass.
  if (dt <= 0 || Distance(from, to) < minSpeed * dt) return;
  auto* enemy = GetComponent<EnemyBehaviour>();
  // Only the living, in play: a dead body has lost its collider.
  Collider* body = GetComponent<Collider>();
  if (!enemy || enemy->Pause() || !body || !body->enabled()) return;
  GameObject* player = enemy->TargetObject();
  if (!player || Distance(player->transform().position(), transform().position()) > reach) return;
  if (Crosses(from, to)) Cut(*enemy, to - from);
}

void StrokeCut::Cut(EnemyBehaviour& enemy, Vector2 along) {
  // Not tested for null because Stroke gets here only after Crosses has found a main camera;
  // another caller would have to ensure the same.
  Camera* camera = Camera::main();
  const Vector3 at = transform().position() + Vector3(0, bodyHeight * transform().lossyScale().y * 0.6f, 0);
  // Along the stroke as the camera sees it, lifted, and away from the player.
  Vector3 right = camera->transform().right(), ahead = camera->transform().forward();
  right.y = ahead.y = 0;
  const Vector2 s = Normalize(along);
  // The lift is 0.6 for a level or downward stroke and up to 1.6 for one straight up, so the throw
  // never points down.
  const Vector3 direction = Normalize(Normalize(right) * s.x + Vector3(0, 0.6f + std::max(s.y, 0.0f), 0) + Normalize(ahead) * 0.5f);
  SoundHub::Play(SoundId::Slice, at);
  if (VFXManager* vfx = VFXManager::instance) vfx->ShowParticle(ParticleType::sparkle, at);
  // Named before the kill, because the death report reads it.
  enemy.killCause = KillCause::Slice;
  enemy.KillCharacter(force, direction);
}

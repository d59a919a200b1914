/*
 * Makes tweens that read and write a RectTransform's layout through a bare pointer held by the
 * lambdas, so each is targeted at that rect, letting the tween system kill it once the rect is
 * destroyed.
 */
#include "engine/animation/UiTweens.h"

#include <cassert>

#include "engine/ui/RectTransform.h"

namespace engine {

ValueTween<Vector2>& DOAnchorPos(RectTransform* rect, Vector2 to, float duration) {
  assert(rect);
  auto& t = Tweens::To([rect] { return rect->anchoredPosition(); },
                       [rect](const Vector2& v) { rect->SetAnchoredPosition(v); }, to, duration);
  t.SetTarget(rect);
  return t;
}

ValueTween<Vector2>& DOAnchorMax(RectTransform* rect, Vector2 to, float duration) {
  assert(rect);
  auto& t = Tweens::To([rect] { return rect->anchorMax(); }, [rect](const Vector2& v) { rect->SetAnchorMax(v); }, to,
                       duration);
  t.SetTarget(rect);
  return t;
}

}  // namespace engine

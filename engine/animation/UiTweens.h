#pragma once
// Tweens of interface layout; each targets its RectTransform (ends with it, pauses while its
// object is inactive).
#include "engine/animation/Tween.h"

namespace engine {

class RectTransform;

// Anchored position, canvas units.
ValueTween<Vector2>& DOAnchorPos(RectTransform* rect, Vector2 to, float duration);
// The upper-right anchor, as a fraction of the parent's rectangle.
ValueTween<Vector2>& DOAnchorMax(RectTransform* rect, Vector2 to, float duration);

}  // namespace engine

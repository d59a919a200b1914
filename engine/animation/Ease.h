#pragma once
// Easing curves for tweens: map a linear progress 0..1 to an eased one (Back overshoots).
namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};

float Evaluate(Ease ease, float t);

}  // namespace engine

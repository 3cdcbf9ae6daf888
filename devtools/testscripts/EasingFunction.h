#pragma once
// Named easing curves from `start` to `end` over a value 0..1, and their derivatives (the
// rate of change at the value, per unit of value), for the easing test script.
#include <functional>

namespace EasingFunction {

enum class Ease {
  Linear,
  EaseInQuad, EaseOutQuad, EaseInOutQuad,
  EaseInCubic, EaseOutCubic, EaseInOutCubic,
  EaseInSine, EaseOutSine, EaseInOutSine,
};

using Function = std::function<float(float start, float end, float value)>;

Function GetEasingFunction(Ease ease);
Function GetEasingFunctionDerivative(Ease ease);

}  // namespace EasingFunction

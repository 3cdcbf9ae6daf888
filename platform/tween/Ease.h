#pragma once
// Easing curves: map a tween's linear progress t (0..1) to the eased fraction of the way.
// All start at 0 and end at 1; Back and Elastic overshoot in between, Bounce rebounds.
#include <limits>

namespace eng {

enum class Ease {
  Unset,  // the library's default (DOTween::defaultEaseType)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  INTERNAL_Custom  // an AnimationCurve (Tween::SetEase(curve))
};

// `overshootOrAmplitude` is the Back overshoot or the Elastic amplitude (NaN: 1.70158 for Back,
// 1 for Elastic); `period` is the Elastic period (0 picks 0.3, or 0.45 for InOutElastic).
float EaseValue(Ease ease, float t, float overshootOrAmplitude = std::numeric_limits<float>::quiet_NaN(),
                float period = 0.0f);

}  // namespace eng

/*
 * Drives a factor along a signed rate, where the sign of amountPerDelta_ is the direction.
 * DoUpdate is the centre: it waits out the delay, advances factor_, applies the style at the ends
 * and calls Sample, which eases the factor and hands it to the subclass's OnUpdate. Clearing
 * started_ makes the next DoUpdate begin the delay afresh.
 */
#include "platform/ui/tweens/UITweener.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace eng {

Ref<UITweener> UITweener::current;

AnimationCurve UITweener::DefaultCurve() {
  return AnimationCurve({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}});
}

float UITweener::amountPerDelta() {
  if (duration == 0) return 1000;
  // duration_ remembers which duration the rate was computed for. Changing duration to 0.5 during
  // a reverse run gives -2, so the direction survives.
  if (duration_ != duration) {
    duration_ = duration;
    amountPerDelta_ = std::abs(1.0f / duration) * Mathf::Sign(amountPerDelta_);
  }
  return amountPerDelta_;
}

UITweener::Direction UITweener::direction() { return amountPerDelta() < 0 ? Direction::Reverse : Direction::Forward; }

void UITweener::Restart(float d, float dl) {
  started_ = false;
  factor_ = 0;
  duration = d;
  duration_ = d;
  delay = dl;
  amountPerDelta_ = d > 0 ? std::abs(1.0f / d) : 1000.0f;
  style = Style::Once;
  animationCurve = DefaultCurve();
  // Listeners, style and curve from an earlier use are dropped, but method, steeperCurves and
  // ignoreTimeScale keep their values.
  onFinished.Clear();
  setEnabled(true);
}

void UITweener::DoUpdate() {
  Engine& e = Engine::current();
  float delta = ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime();
  float time = ignoreTimeScale ? e.unscaledTime() : e.time();
  if (!started_) {
    // The first update only fixes the start time, so the frame time before it does not advance the
    // factor.
    delta = 0;
    started_ = true;
    startTime_ = time + delay;
  }
  if (time < startTime_) return;

  factor_ += duration == 0 ? 1.0f : amountPerDelta() * delta;
  if (style == Style::Loop) {
    if (factor_ > 1) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // The overshoot is reflected: 1.2 becomes 0.8 and the rate changes sign.
      factor_ = 1 - (factor_ - std::floor(factor_));
      amountPerDelta_ = -amountPerDelta_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      amountPerDelta_ = -amountPerDelta_;
    }
  }

  // A zero duration needs its own test, since it takes factor_ from 0 to exactly 1, which is not
  // above 1.
  if (style == Style::Once && (duration == 0 || factor_ > 1 || factor_ < 0)) {
    factor_ = Mathf::Clamp01(factor_);
    Sample(factor_, true);
    // Switched off before the listeners run, so a listener that plays this tween again leaves it
    // enabled.
    setEnabled(false);
    if (current.get() != this) {
      Ref<UITweener> before = current;
      current = this;
      onFinished.Invoke();
      current = before;
    }
  } else {
    Sample(factor_, false);
  }
}

void UITweener::Play(bool forward) {
  amountPerDelta_ = std::abs(amountPerDelta());
  if (!forward) amountPerDelta_ = -amountPerDelta_;
  if (!enabled()) {
    setEnabled(true);
    started_ = false;
  }
  DoUpdate();
}

void UITweener::Toggle() {
  // Past the start the direction flips; at 0 there is nothing to go back to, so it goes forward.
  if (factor_ > 0)
    amountPerDelta_ = -amountPerDelta();
  else
    amountPerDelta_ = std::abs(amountPerDelta());
  setEnabled(true);
}

void UITweener::ResetToBeginning() {
  started_ = false;
  factor_ = amountPerDelta() < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

namespace {

// Four parabolas joined end to end, the later ones dipping to 0.75, 0.9375 and 0.984375;
// bounce(0.5) is about 0.766.
float bounce(float v) {
  if (v < 0.363636f) return 7.5685f * v * v;
  if (v < 0.727272f) {
    v -= 0.545454f;
    return 7.5625f * v * v + 0.75f;
  }
  if (v < 0.90909f) {
    v -= 0.818181f;
    return 7.5625f * v * v + 0.9375f;
  }
  v -= 0.9545454f;
  return 7.5625f * v * v + 0.984375f;
}

}  // namespace

void UITweener::Sample(float factor, bool isFinished) {
  float v = Mathf::Clamp01(factor);
  constexpr float halfPi = Mathf::PI * 0.5f;
  switch (method) {
    case Method::EaseIn:
      v = 1 - std::sin(halfPi * (1 - v));
      if (steeperCurves) v *= v;
      break;
    case Method::EaseOut:
      v = std::sin(halfPi * v);
      if (steeperCurves) {
        v = 1 - v;
        v = 1 - v * v;
      }
      break;
    case Method::EaseInOut: {
      constexpr float twoPi = Mathf::PI * 2;
      v = v - std::sin(v * twoPi) / twoPi;
      // Pushes values away from the middle symmetrically: a factor of 0.25 is eased to about 0.091
      // and then to about 0.017.
      if (steeperCurves) {
        v = v * 2 - 1;
        float sign = Mathf::Sign(v);
        v = 1 - std::abs(v);
        v = 1 - v * v;
        v = sign * v * 0.5f + 0.5f;
      }
      break;
    }
    case Method::BounceIn:
      v = 1 - bounce(1 - v);
      break;
    case Method::BounceOut:
      v = bounce(v);
      break;
    case Method::Linear:
      break;
  }
  OnUpdate(animationCurve.length() > 0 ? animationCurve.Evaluate(v) : v, isFinished);
}

}  // namespace eng

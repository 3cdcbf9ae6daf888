/*
 * Implements the Tween handle, whose calls configure or steer the TweenCore behind it. The setters
 * return the handle for chaining, and an empty handle ignores every call. Pause and Play just flip
 * a flag, while killing, completing and restarting go to TweenSystem. Eased is the core's own step
 * from linear progress to eased fraction.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

// Text ids are quoted so that the string '7' can be told from the number 7 in log lines.
std::string TweenId::ToString() const {
  if (auto p = std::get_if<long long>(&v_)) return std::to_string(*p);
  if (auto p = std::get_if<std::string>(&v_)) return "'" + *p + "'";
  if (auto p = std::get_if<const void*>(&v_)) {
    std::ostringstream os;
    os << *p;
    return os.str();
  }
  return "(no id)";
}

// A curve takes precedence over the ease. Progress is stretched over the curve's own time span:
// with keys from 2 to 4, t = 0.5 evaluates it at 3. A curve without keys acts as linear.
float detail::TweenCore::Eased(float t) const {
  if (curve) {
    const auto& keys = curve->keys();
    if (keys.empty()) return t;
    float t0 = keys.front().time, t1 = keys.back().time;
    return curve->Evaluate(t0 + (t1 - t0) * t);
  }
  Ease e = ease == Ease::Unset ? DOTween::defaultEaseType : ease;
  return EaseValue(e, t, overshoot, period);
}

Tween& Tween::SetEase(Ease e) {
  if (core_) {
    core_->ease = e;
    // Eased looks at the curve first, so a leftover one would hide the new ease.
    core_->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(Ease e, float overshootOrAmplitude, float period) {
  if (core_) {
    core_->ease = e;
    core_->curve.reset();
    // A value that is not finite leaves the earlier setting in place.
    if (std::isfinite(overshootOrAmplitude)) core_->overshoot = overshootOrAmplitude;
    if (std::isfinite(period)) core_->period = period;
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& c) {
  if (core_) {
    core_->ease = Ease::INTERNAL_Custom;
    core_->curve = c;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!core_) return *this;
  if (!std::isfinite(seconds)) {
    Debug::LogError("Tween " + core_->id.ToString() + ": delay refused: not a finite number");
    return *this;
  }
  core_->delay = seconds > 0 ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  if (core_) core_->id = std::move(id);
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (core_) {
    core_->target = target;
    core_->targetLife = target ? target->life() : nullptr;
  }
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (core_) {
    core_->target = target;
    // A plain pointer has no life token, and keeping the old one would tie the tween to its
    // previous target.
    core_->targetLife.reset();
  }
  return *this;
}

Tween& Tween::SetUpdate(bool isIndependentUpdate) {
  if (core_) core_->unscaled = isIndependentUpdate;
  return *this;
}

Tween& Tween::SetAutoKill(bool on) {
  if (core_) core_->autoKill = on;
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_) core_->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (core_) TweenSystem::KillCore(*core_, complete);
}
void Tween::Complete() {
  if (core_) TweenSystem::CompleteCore(*core_);
}
void Tween::Pause() {
  if (core_) core_->playing = false;
}
void Tween::Play() {
  if (core_) core_->playing = true;
}
// Differs from Rewind only in the last argument passed to RestartCore.
void Tween::Restart(bool includeDelay) {
  if (core_) TweenSystem::RestartCore(*core_, includeDelay, true);
}
void Tween::Rewind(bool includeDelay) {
  if (core_) TweenSystem::RestartCore(*core_, includeDelay, false);
}

float Tween::ElapsedPercentage() const {
  if (!core_) return 0;
  // A zero duration cannot be divided by, so the completed flag decides between 0 and 1.
  return core_->duration > 0 ? core_->elapsed / core_->duration : (core_->completed ? 1.0f : 0.0f);
}

const TweenId& Tween::id() const {
  // Static because the function returns a reference, which must outlive the call.
  static const TweenId none;
  return core_ ? core_->id : none;
}

}  // namespace eng

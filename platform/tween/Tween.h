#pragma once
// A tween: a value moved from where it is to an end value over a duration, after an optional
// delay, along an easing curve, with callbacks. Tweens are made by the functions in DOTween.h
// and run in the engine loop (TweenSystem, after Update, routines and invocations), on the
// scaled clock unless SetUpdate(true) puts them on the real one.
//
// Lifetime: a tween starts counting from the frame after the one it was made in. Its start
// value is read when its delay is over. On its last step it sets the end value exactly, calls
// OnUpdate and then OnComplete (once), and is killed (unless SetAutoKill(false)). A tween whose
// target (SetTarget; the shortcuts set it) has been destroyed dies quietly: no callback runs.
// An exception thrown by a getter, setter or callback stops that tween with a warning.
//
// `Tween` is a handle: copies refer to the same tween; an empty handle ignores every call.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/engine/Object.h"
#include "platform/math/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace eng {

// What a tween is known by: a number, a text or an object's identity (a pointer). Killing
// or completing "by id" matches a tween's id or its target.
class TweenId {
 public:
  TweenId() = default;
  TweenId(int v) : v_(static_cast<long long>(v)) {}  // NOLINT: ids are given plainly
  TweenId(long long v) : v_(v) {}                     // NOLINT
  TweenId(std::string v) : v_(std::move(v)) {}        // NOLINT
  TweenId(const char* v) : v_(std::string(v ? v : "")) {}  // NOLINT
  TweenId(const void* object) {  // NOLINT
    if (object) v_ = object;
  }
  // Engine objects by their Object address, as SetTarget keeps them.
  TweenId(const Object* object) {  // NOLINT
    if (object) v_ = static_cast<const void*>(object);
  }
  bool empty() const { return std::holds_alternative<std::monostate>(v_); }
  const void* object() const {
    auto p = std::get_if<const void*>(&v_);
    return p ? *p : nullptr;
  }
  bool operator==(const TweenId& o) const { return v_ == o.v_; }
  std::string ToString() const;

 private:
  std::variant<std::monostate, long long, std::string, const void*> v_;
};

namespace detail {
struct TweenCore {
  TweenId id;
  const void* target = nullptr;
  std::shared_ptr<Life> targetLife;  // set when the target is an engine object
  float delay = 0, duration = 0;
  Ease ease = Ease::Unset;
  float overshoot = std::numeric_limits<float>::quiet_NaN(), period = 0;  // NaN: the curve's own
  std::optional<AnimationCurve> curve;
  bool unscaled = false;
  bool autoKill = true;

  std::function<bool()> startup;                 // reads the start value; false refuses it
  std::function<void(float eased, bool atEnd)> apply;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  float delayElapsed = 0, elapsed = 0;
  bool started = false, playing = true, completed = false, killed = false;
  long long createdFrame = -1;

  bool targetGone() const { return targetLife && !targetLife->alive; }
  float Eased(float t) const;
};
}  // namespace detail

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // `overshootOrAmplitude` and `period` as in EaseValue; NaN keeps the defaults.
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  // The curve is read across its keys' time span as the tween's 0..1.
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetDelay(float seconds);
  Tween& SetId(TweenId id);
  Tween& SetTarget(const Object* target);
  Tween& SetTarget(const void* target);
  // True: runs on the unscaled clock, independent of the time scale.
  Tween& SetUpdate(bool isIndependentUpdate);
  Tween& SetAutoKill(bool autoKillOnCompletion);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // With `complete`, jumps to the end and calls OnComplete first.
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  // Back to the start values and playing again (also after completion, when not killed).
  void Restart(bool includeDelay = true);
  void Rewind(bool includeDelay = true);

  bool valid() const { return core_ != nullptr; }
  bool IsActive() const { return core_ && !core_->killed; }
  bool IsPlaying() const { return IsActive() && core_->playing && !core_->completed; }
  bool IsComplete() const { return core_ && core_->completed; }
  float Duration() const { return core_ ? core_->duration : 0.0f; }
  float Delay() const { return core_ ? core_->delay : 0.0f; }
  float Elapsed() const { return core_ ? core_->elapsed : 0.0f; }
  float ElapsedPercentage() const;
  const TweenId& id() const;
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween& o) const { return core_ == o.core_; }

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 private:
  std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace eng

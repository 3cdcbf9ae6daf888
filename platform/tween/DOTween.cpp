/*
 * Builds tweens out of closures: arguments are checked, a TweenCore gets its duration and its
 * startup and apply functions, and TweenSystem takes it over. Startup has to run before apply,
 * because it fills heap state that both share: the start value, or the path of a shake. Value
 * tweens end in ValueTween, and the move and scale shortcuts reach it through OnTransform, which
 * ties the tween to its transform. The shake builds its own core, since it follows a list of
 * random points instead of one start and one end. The calls that take a key only forward to
 * TweenSystem.
 */
#include "platform/tween/DOTween.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace eng {

using detail::TweenCore;

// TweenCore::Eased looks this up whenever the ease is Unset, so a change also reaches existing
// tweens that still have no ease of their own.
Ease DOTween::defaultEaseType = Ease::OutQuad;

namespace {

// Finite, Mix and Snap each have one overload per value type, which is what lets the ValueTween
// template serve them all. A new type needs all three.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const Vector3& v) { return v.isFinite(); }
bool Finite(const Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
bool Finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }

// Blending is unclamped so that Back and Elastic can overshoot: from 0 to 10 with t = 1.1 gives
// 11.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Mix(const Vector2& a, const Vector2& b, float t) { return Vector2::LerpUnclamped(a, b, t); }
Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Vector4 Mix(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
Color Mix(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }

// std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
float Snap(float v) { return std::round(v); }
Vector2 Snap(const Vector2& v) { return {std::round(v.x), std::round(v.y)}; }
Vector3 Snap(const Vector3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
Vector4 Snap(const Vector4& v) { return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)}; }
// Colours pass through unrounded. The overload exists so that ValueTween compiles for Color, whose
// callers here pass snapping as false.
Color Snap(const Color& c) { return c; }

// Zero is accepted; NaN and infinity fail the isfinite test. `what` names the public call in the
// error line.
bool CheckDuration(float duration, const char* what) {
  if (std::isfinite(duration) && duration >= 0) return true;
  Debug::LogError(std::string(what) + ": refused, the duration must be a finite number of seconds, 0 or more");
  return false;
}

// The getter is not called here, only in startup, so a bad start value cannot be refused at this
// point; startup reports it by returning false.
template <class T>
Tween ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration, bool snapping,
                 const char* what) {
  if (!getter || !setter) {
    Debug::LogError(std::string(what) + ": refused, a getter and a setter are needed");
    return {};
  }
  if (!Finite(end)) {
    Debug::LogError(std::string(what) + ": refused, the end value is not a finite number");
    return {};
  }
  if (!CheckDuration(duration, what)) return {};
  auto core = std::make_shared<TweenCore>();
  core->duration = duration;
  // Held by shared_ptr because startup writes it and apply reads it. A copy captured by each
  // closure would leave apply with the initial value.
  auto start = std::make_shared<T>();
  core->startup = [getter, start] {
    *start = getter();
    return Finite(*start);
  };
  core->apply = [setter, start, end, snapping](float e, bool atEnd) {
    // The last step uses `end` itself, since the blend can miss it through float rounding: from
    // 1e8 to 1, b - a rounds to -1e8 and the sum gives 0. It also lands exactly when a custom
    // curve does not finish at 1.
    T v = atEnd ? end : Mix(*start, end, e);
    setter(snapping ? Snap(v) : v);
  };
  return TweenSystem::Get().Add(std::move(core));
}

// Runs `make` before returning, so the callers' lambdas may capture their arguments by reference.
// The getters and setters inside outlive the call and therefore copy the pointer.
Tween OnTransform(Transform* t, const char* what, const std::function<Tween()>& make) {
  if (!t) {
    Debug::LogError(std::string(what) + ": refused, no transform given");
    return {};
  }
  Tween tw = make();
  // The Object overload of SetTarget also stores the target's life token, which the plain pointer
  // overload does not. When `make` was refused, the Tween is empty and this does nothing.
  tw.SetTarget(static_cast<const Object*>(t));
  return tw;
}

// Turns a getter and setter for one component into a float tween. Both are copied into the
// closures, as they are used long after this call returns.
template <class Get, class Set>
Tween Axis(Transform* t, float end, float duration, bool snapping, const char* what, Get get, Set set) {
  return OnTransform(t, what, [&] {
    return ValueTween<float>([t, get] { return get(t); }, [t, set](float v) { set(t, v); }, end, duration, snapping,
                             what);
  });
}

}  // namespace

Tween DOTween::To(std::function<float()> g, std::function<void(float)> s, float end, float duration) {
  return ValueTween<float>(std::move(g), std::move(s), end, duration, false, "DOTween.To");
}
Tween DOTween::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float duration) {
  return ValueTween<Vector2>(std::move(g), std::move(s), end, duration, false, "DOTween.To");
}
Tween DOTween::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float duration) {
  return ValueTween<Vector3>(std::move(g), std::move(s), end, duration, false, "DOTween.To");
}
Tween DOTween::To(std::function<Vector4()> g, std::function<void(Vector4)> s, Vector4 end, float duration) {
  return ValueTween<Vector4>(std::move(g), std::move(s), end, duration, false, "DOTween.To");
}
Tween DOTween::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float duration) {
  return ValueTween<Color>(std::move(g), std::move(s), end, duration, false, "DOTween.To");
}

Tween DOTween::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                       float duration) {
  // Checked here because the lambdas below are never empty themselves, so ValueTween's own check
  // would not notice an empty function inside them.
  if (!getter || !setter) {
    Debug::LogError("DOTween.ToAlpha: refused, a getter and a setter are needed");
    return {};
  }
  return ValueTween<float>([getter] { return getter().a; },
                           [getter, setter](float a) {
                             // Reading the colour afresh keeps changes that other code, such as a
                             // colour tween, made to red, green and blue since the last step.
                             Color c = getter();
                             c.a = a;
                             setter(c);
                           },
                           endAlpha, duration, false, "DOTween.ToAlpha");
}

int DOTween::Kill(const TweenId& key, bool complete) { return TweenSystem::Get().Kill(key, complete); }
int DOTween::KillAll(bool complete) { return TweenSystem::Get().KillAll(complete); }
int DOTween::Complete(const TweenId& key) { return TweenSystem::Get().Complete(key); }
int DOTween::Pause(const TweenId& key) { return TweenSystem::Get().Pause(key); }
int DOTween::Play(const TweenId& key) { return TweenSystem::Get().Play(key); }
int DOTween::Restart(const TweenId& key) { return TweenSystem::Get().Restart(key); }
bool DOTween::IsTweening(const TweenId& key, bool alsoCheckIfIsPlaying) {
  return TweenSystem::Get().IsTweening(key, alsoCheckIfIsPlaying);
}
int DOTween::TotalPlayingTweens() { return TweenSystem::Get().TotalPlayingTweens(); }

Tween DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
  if (!onVirtualUpdate) {
    Debug::LogError("DOVirtual.Float: refused, no update callback given");
    return {};
  }
  // Without this check a bad `from` would pass creation and only make startup return false, with
  // no error line from here.
  if (!Finite(from)) {
    Debug::LogError("DOVirtual.Float: refused, the start value is not a finite number");
    return {};
  }
  // The constant getter makes startup record `from` each time it runs.
  return ValueTween<float>([from] { return from; }, std::move(onVirtualUpdate), to, duration, false,
                           "DOVirtual.Float");
}

// A tween with no value to move: the delay is its duration, and apply ignores the eased fraction.
Tween DOVirtual::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  if (!CheckDuration(delay, "DOVirtual.DelayedCall")) return {};
  auto core = std::make_shared<TweenCore>();
  core->duration = delay;
  core->ease = Ease::Linear;
  core->unscaled = ignoreTimeScale;
  // Without a callback apply stays unset, but the tween is still added and runs as a bare timer.
  if (callback)
    core->apply = [callback = std::move(callback)](float, bool atEnd) {
      if (atEnd) callback();
    };
  return TweenSystem::Get().Add(std::move(core));
}

// EaseValue limits the percentage to 0..1 first. With OutQuad, going from 10 to 20 at 0.5 gives
// 0.5 * 1.5 = 0.75 of the way, so 17.5.
float DOVirtual::EasedValue(float from, float to, float lifetimePercentage, Ease ease) {
  return from + (to - from) * EaseValue(ease == Ease::Unset ? DOTween::defaultEaseType : ease, lifetimePercentage);
}

Tween DOMove(Transform* t, const Vector3& end, float duration, bool snapping) {
  return OnTransform(t, "DOMove", [&] {
    return ValueTween<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->setPosition(v); }, end, duration,
                               snapping, "DOMove");
  });
}

// The setter rereads the whole position and replaces one component, so tweens on different axes of
// the same transform can run together. DOMove writes all three and would overwrite them.
Tween DOMoveX(Transform* t, float end, float duration, bool snapping) {
  return Axis(t, end, duration, snapping, "DOMoveX", [](Transform* x) { return x->position().x; },
              [](Transform* x, float v) {
                Vector3 p = x->position();
                p.x = v;
                x->setPosition(p);
              });
}
Tween DOMoveY(Transform* t, float end, float duration, bool snapping) {
  return Axis(t, end, duration, snapping, "DOMoveY", [](Transform* x) { return x->position().y; },
              [](Transform* x, float v) {
                Vector3 p = x->position();
                p.y = v;
                x->setPosition(p);
              });
}
Tween DOMoveZ(Transform* t, float end, float duration, bool snapping) {
  return Axis(t, end, duration, snapping, "DOMoveZ", [](Transform* x) { return x->position().z; },
              [](Transform* x, float v) {
                Vector3 p = x->position();
                p.z = v;
                x->setPosition(p);
              });
}

// Same scheme as DOMove, but relative to the parent.
Tween DOLocalMove(Transform* t, const Vector3& end, float duration, bool snapping) {
  return OnTransform(t, "DOLocalMove", [&] {
    return ValueTween<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->setLocalPosition(v); }, end,
                               duration, snapping, "DOLocalMove");
  });
}

Tween DOLocalMoveX(Transform* t, float end, float duration, bool snapping) {
  return Axis(t, end, duration, snapping, "DOLocalMoveX", [](Transform* x) { return x->localPosition().x; },
              [](Transform* x, float v) {
                Vector3 p = x->localPosition();
                p.x = v;
                x->setLocalPosition(p);
              });
}
Tween DOLocalMoveY(Transform* t, float end, float duration, bool snapping) {
  return Axis(t, end, duration, snapping, "DOLocalMoveY", [](Transform* x) { return x->localPosition().y; },
              [](Transform* x, float v) {
                Vector3 p = x->localPosition();
                p.y = v;
                x->setLocalPosition(p);
              });
}
Tween DOLocalMoveZ(Transform* t, float end, float duration, bool snapping) {
  return Axis(t, end, duration, snapping, "DOLocalMoveZ", [](Transform* x) { return x->localPosition().z; },
              [](Transform* x, float v) {
                Vector3 p = x->localPosition();
                p.z = v;
                x->setLocalPosition(p);
              });
}

Tween DOScale(Transform* t, const Vector3& end, float duration) {
  return OnTransform(t, "DOScale", [&] {
    return ValueTween<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); }, end,
                               duration, false, "DOScale");
  });
}

Tween DOScale(Transform* t, float end, float duration) { return DOScale(t, Vector3{end, end, end}, duration); }

// Startup draws a path of random offsets around the local position, and apply walks along it at a
// pace set by the ease.
Tween DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
  if (!t) {
    Debug::LogError("DOShakePosition: refused, no transform given");
    return {};
  }
  if (!strength.isFinite() || !std::isfinite(randomness)) {
    Debug::LogError("DOShakePosition: refused, the strength is not a finite number");
    return {};
  }
  if (!CheckDuration(duration, "DOShakePosition")) return {};
  struct Path {
    Vector3 origin;
    std::vector<Vector3> points;  // offsets from the origin; the last is zero
  };
  // Shared between startup, which fills it, and apply, which reads it.
  auto path = std::make_shared<Path>();
  // A vibrato of 10 over 0.5 seconds gives 5 moves. The minimum of 2 leaves at least one offset
  // before the final zero and keeps the division by moves - 1 below from dividing by zero.
  const int moves = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * duration)));
  // How far each move turns towards a new random direction: 0 keeps the first direction
  // throughout, 90 goes half way, 180 takes the new one outright.
  const float turn = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  auto core = std::make_shared<TweenCore>();
  core->duration = duration;
  core->ease = Ease::Linear;
  core->startup = [t, path, moves, turn, strength, fadeOut] {
    path->origin = t->localPosition();
    // Clearing first keeps a second startup from appending to the old path.
    path->points.clear();
    Vector3 dir = Random::onUnitSphere();
    for (int i = 0; i < moves - 1; ++i) {
      dir = Vector3::Slerp(dir, Random::onUnitSphere(), turn).normalized();
      // With 5 moves the four random offsets are scaled by 1, 0.75, 0.5 and 0.25, and the zero
      // point added after the loop completes the fade.
      float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(moves - 1) : 1.0f;
      path->points.push_back(Vector3::Scale(dir, strength) * fade);
    }
    path->points.push_back(Vector3::zero());
    return path->origin.isFinite();
  };
  core->apply = [t, path, snapping](float e, bool atEnd) {
    Vector3 offset;
    if (!atEnd && !path->points.empty()) {
      // With 5 points and e = 0.5, f is 2.5, so the offset lies half way between points[1] and
      // points[2]. At e = 1, f is 5 and the min keeps the index at 4 with a fraction of 1, which
      // is the last point. The clamp matters when an overshooting ease replaces the linear one.
      float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(path->points.size());
      std::size_t i = std::min(path->points.size() - 1, static_cast<std::size_t>(f));
      Vector3 from = i == 0 ? Vector3::zero() : path->points[i - 1];
      offset = Vector3::LerpUnclamped(from, path->points[i], f - static_cast<float>(i));
    }
    // The position is rebuilt from the stored origin on each step, so anything else that moves the
    // transform locally during the shake is overwritten.
    Vector3 p = path->origin + offset;
    t->setLocalPosition(snapping ? Snap(p) : p);
  };
  Tween tw = TweenSystem::Get().Add(std::move(core));
  // Set here because this function does not go through OnTransform.
  tw.SetTarget(static_cast<const Object*>(t));
  return tw;
}

Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                      bool fadeOut) {
  return DOShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping, fadeOut);
}

Tween DOAnchorPos(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
                  bool snapping) {
  return ValueTween<Vector2>(std::move(getter), std::move(setter), end, duration, snapping, "DOAnchorPos");
}

Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return ValueTween<Color>(std::move(getter), std::move(setter), end, duration, false, "DOColor");
}

// Refusals are logged under the name DOTween.ToAlpha, not DOFade.
Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration) {
  return DOTween::ToAlpha(std::move(getter), std::move(setter), endAlpha, duration);
}

// A null target returns 0 before a key is built, so it never reaches the lookup.
int DOKill(const Object* target, bool complete) { return target ? DOTween::Kill(TweenId(target), complete) : 0; }
int DOComplete(const Object* target) { return target ? DOTween::Complete(TweenId(target)) : 0; }

}  // namespace eng

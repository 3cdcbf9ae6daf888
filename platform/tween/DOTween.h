#pragma once
// The tweening library's entry points: generic value tweens (DOTween::To), the virtual
// helpers (DOVirtual: a float driven through a callback, delayed calls) and the shortcuts on
// transforms and on plain getter/setter pairs (colours, UI positions).
//
// Bad input is refused, never half-run: a missing target, getter or setter, a non-finite end
// value or duration gives an error line and an empty Tween (whose calls do nothing).
#include <functional>

#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace eng {

struct DOTween {
  // The ease of tweens that do not set one.
  static Ease defaultEaseType;

  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                  float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                  float duration);
  static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 endValue,
                  float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
  // Only the alpha moves; red, green and blue are read from the getter on every step.
  static Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                       float duration);

  // By id or target. Without `complete` no completion is reported; with it each tween jumps
  // to its end and calls OnComplete once. Returns how many tweens were affected.
  static int Kill(const TweenId& idOrTarget, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const TweenId& idOrTarget);
  static int Pause(const TweenId& idOrTarget);
  static int Play(const TweenId& idOrTarget);
  static int Restart(const TweenId& idOrTarget);
  static bool IsTweening(const TweenId& idOrTarget, bool alsoCheckIfIsPlaying = false);
  static int TotalPlayingTweens();
};

struct DOVirtual {
  // Calls `onVirtualUpdate` with the value going from `from` to `to`.
  static Tween Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
  // Calls `callback` once `delay` seconds have passed: real seconds when `ignoreTimeScale`.
  static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
  static float EasedValue(float from, float to, float lifetimePercentage, Ease ease);
};

// Transform shortcuts; each tween's target is the transform. `snapping` rounds to whole units.
Tween DOMove(Transform* t, const Vector3& endValue, float duration, bool snapping = false);
Tween DOMoveX(Transform* t, float endValue, float duration, bool snapping = false);
Tween DOMoveY(Transform* t, float endValue, float duration, bool snapping = false);
Tween DOMoveZ(Transform* t, float endValue, float duration, bool snapping = false);
Tween DOLocalMove(Transform* t, const Vector3& endValue, float duration, bool snapping = false);
Tween DOLocalMoveX(Transform* t, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveY(Transform* t, float endValue, float duration, bool snapping = false);
Tween DOLocalMoveZ(Transform* t, float endValue, float duration, bool snapping = false);
Tween DOScale(Transform* t, const Vector3& endValue, float duration);
Tween DOScale(Transform* t, float endValue, float duration);
// Shakes the local position around where it stands when the tween starts and returns there:
// about `vibrato` moves a second, each up to `strength` per axis, fading out when asked.
// Linear by default.
Tween DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// A UI element's anchored position through its getter and setter (the UI's rect transforms
// plug in here; set the target so the tween dies with the element).
Tween DOAnchorPos(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                  float duration, bool snapping = false);
// Colours of anything with a colour getter and setter (images, texts, materials).
Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);

// Kills the tweens of a target (see DOTween::Kill).
int DOKill(const Object* target, bool complete = false);
int DOComplete(const Object* target);

}  // namespace eng

#pragma once
// The toolkit's own tween components (position, scale, colour, alpha): each runs its factor
// from 0 to 1 over `duration` seconds after `delay`, shaped by `method` and `animationCurve`,
// and writes its property. Style Once stops at the end (calling onFinished once per run),
// Loop starts over, PingPong turns round. PlayForward/PlayReverse run it either way from where
// it stands; by default the tween runs on real time, so a paused game still animates its UI.
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class UITweener : public MonoBehaviour {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  enum class Style { Once, Loop, PingPong };
  enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

  // The tween whose onFinished is running.
  static Ref<UITweener> current;

  Method method = Method::Linear;
  Style style = Style::Once;
  AnimationCurve animationCurve = DefaultCurve();
  bool ignoreTimeScale = true;
  float delay = 0;
  float duration = 1;
  bool steeperCurves = false;
  int tweenGroup = 0;
  bool useFixedUpdate = false;
  EventList onFinished;

  float amountPerDelta();
  float tweenFactor() const { return factor_; }
  void setTweenFactor(float f) { factor_ = Mathf::Clamp01(f); }
  Direction direction();

  void Play(bool forward = true);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Toggle();
  // Back to the start of the current direction (1 when playing in reverse) and shown there.
  void ResetToBeginning();
  // Evaluates the easing and the curve at `factor` and writes the property.
  void Sample(float factor, bool isFinished);

  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}

  static AnimationCurve DefaultCurve();

  // The tween of type T on `go` (added when there is none, or when all have a group), reset to
  // play once forward from now.
  template <class T>
  static T* Begin(GameObject* go, float duration, float delay = 0) {
    T* comp = nullptr;
    for (T* t : go->GetComponents<T>())
      if (t->tweenGroup == 0) {
        comp = t;
        break;
      }
    if (!comp) comp = go->AddComponent<T>();
    comp->Restart(duration, delay);
    return comp;
  }

 protected:
  virtual void OnUpdate(float factor, bool isFinished) = 0;
  void Start() override { DoUpdate(); }
  void Update() override {
    if (!useFixedUpdate) DoUpdate();
  }
  void FixedUpdate() override {
    if (useFixedUpdate) DoUpdate();
  }
  void DoUpdate();
  void Restart(float duration, float delay);

  bool started_ = false;
  float startTime_ = 0;
  float duration_ = 0;
  float amountPerDelta_ = 1000;
  float factor_ = 0;
};

}  // namespace eng

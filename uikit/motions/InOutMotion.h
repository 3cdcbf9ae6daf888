#pragma once
// The shape every pose motion shares: an "in" value taken at set-up, an "out" value, an ease
// each way, and one tween at a time between them. A kind says how it reads, sets and tweens
// its value; `activates` kinds also switch their object on when they come in.
#include "platform/engine/GameObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "uikit/motions/MenuMotion.h"

namespace MenuSystem::Menu::Motion {

template <class V>
class InOutMotion : public MenuMotion {
 public:
  V outPoint{};
  V inPoint{};
  eng::Ease inEase = eng::Ease::Linear;
  eng::Ease outEase = eng::Ease::Linear;
  eng::Tween tweener;

  void Revert() override { KillTweens(); }
  void InitInAction() override {
    if (activates_) gameObject()->SetActive(true);
    Set(outPoint);
  }
  void InAction() override {
    if (activates_) gameObject()->SetActive(true);
    TweenTo(inPoint, inEase);
  }
  void InitOutAction() override { Set(inPoint); }
  void OutAction() override { TweenTo(outPoint, outEase); }

 protected:
  InOutMotion(V in, eng::Ease inE, eng::Ease outE, bool activates)
      : inPoint(in), inEase(inE), outEase(outE), activates_(activates) {}

  virtual void Set(const V& v) = 0;
  virtual eng::Tween To(const V& v) = 0;
  // False when there is nothing to animate: the motion then completes at once.
  virtual bool CanAnimate() const { return true; }

  void OnDestroy() override { tweener.Kill(false); }

 private:
  void TweenTo(const V& v, eng::Ease ease) {
    if (!CanAnimate()) {
      CompleteNow();
      return;
    }
    tweener = PlayTween(To(v), ease);
  }
  bool activates_;
};

}  // namespace MenuSystem::Menu::Motion

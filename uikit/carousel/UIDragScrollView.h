#pragma once
// The toolkit's drag-scroll-view with an axis lock for two nested scroll views driven from one
// object: the first movement of a drag decides whether the horizontal or the vertical view
// takes the gesture; the other one is switched off until the finger is lifted.
#include "platform/engine/Ref.h"
#include "platform/ui/scroll/UIDragScrollView.h"

class UIDragScrollView : public eng::UIDragScrollView {
 public:
  bool isVerticalDraging = false;
  bool isFirstDragging = false;
  bool isTwisted = false;

  void OnPress(bool pressed) override;
  void OnDrag(eng::Vector2 delta) override;

 protected:
  void Start() override;
  // A view this gesture switched off is switched on again when the gesture's object leaves.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RestoreView();
  eng::Ref<eng::UIScrollView> switchedOff_;
};

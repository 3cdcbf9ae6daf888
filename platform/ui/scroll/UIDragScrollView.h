#pragma once
// Passes presses and drags on its object (content with a hit rectangle) to the scroll view
// above it. With no scroll view set it finds the nearest one among its ancestors, and looks
// again after each release (the content may have been moved to another view).
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Vector.h"

namespace eng {

class UIScrollView;

class UIDragScrollView : public MonoBehaviour {
 public:
  UIDragScrollView();

  Ref<UIScrollView> scrollView;

 protected:
  void OnEnable() override;
  void Start() override;
  virtual void OnPress(bool pressed);
  virtual void OnDrag(Vector2 delta);
  virtual void OnScroll(float delta);
  // Finds the scroll view among the ancestors (when none is set, or it was found before).
  void FindScrollView();

  Ref<UIScrollView> scroll_;  // the view it drove last
  bool autoFind_ = false;
  bool started_ = false;
};

}  // namespace eng

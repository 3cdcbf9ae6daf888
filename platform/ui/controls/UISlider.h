#pragma once
// A progress bar the player drags: pressing or dragging its background (or thumb) sets the
// value under the finger; letting go calls onDragFinished.
#include "platform/ui/controls/UIProgressBar.h"

namespace eng {

class UISlider : public UIProgressBar {
 public:
  void OnStart() override;

 protected:
  virtual void OnPressBackground(GameObject* go, bool isPressed);
  virtual void OnDragBackground(GameObject* go, Vector2 delta);
  virtual void OnPressForeground(GameObject* go, bool isPressed);
  virtual void OnDragForeground(GameObject* go, Vector2 delta);
  float offset_ = 0;
};

}  // namespace eng

#pragma once
// A slider whose foreground is a handle of barSize (0..1 of the bar) sliding along it; scroll
// views drive it and follow it.
#include "platform/ui/controls/UISlider.h"

namespace eng {

class UIScrollBar : public UISlider {
 public:
  float barSize() const { return size_; }
  void setBarSize(float s);

  void ForceUpdate() override;
  float LocalToValue(Vector2 localPos) const override;

 private:
  float size_ = 1;
};

}  // namespace eng

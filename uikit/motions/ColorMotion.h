#pragma once
// Fades the colour of its object's image (or, without an image, of its text) between the
// "in" colour (taken at set-up) and outPoint. An object with neither has nothing to animate
// and completes at once.
#include "platform/math/Color.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"
#include "uikit/motions/InOutMotion.h"

namespace MenuSystem::Menu::Motion {

class ColorMotion : public InOutMotion<eng::Color> {
 public:
  ColorMotion() : InOutMotion(eng::Color::white(), eng::Ease::Linear, eng::Ease::Linear, true) {}
  eng::Ref<eng::Image> image;
  eng::Ref<eng::Text> text;
  void Init() override;

 protected:
  void Set(const eng::Color& c) override;
  eng::Tween To(const eng::Color& c) override;
  bool CanAnimate() const override { return image || text; }
};

}  // namespace MenuSystem::Menu::Motion

#pragma once
// Fades the colour of its object's image (or, without an image, of its text) between the
// "in" colour (taken at set-up) and outPoint. An object with neither has nothing to animate
// and completes at once.
#include "platform/math/Color.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "uikit/MenuMotion.h"

namespace MenuSystem::Menu::Motion {

class ColorMotion : public MenuMotion {
 public:
  eng::Color outPoint;
  eng::Color inPoint = eng::Color::white();
  eng::Ease inEase = eng::Ease::Linear;
  eng::Ease outEase = eng::Ease::Linear;
  eng::Ref<eng::Image> image;
  eng::Ref<eng::Text> text;
  eng::Tween tweener;

  void Revert() override;
  void InitInAction() override;
  void InAction() override;
  void InitOutAction() override;
  void OutAction() override;
  void Init() override;

 protected:
  void OnDestroy() override { tweener.Kill(false); }

 private:
  bool hasTarget() const { return image || text; }
  void set(const eng::Color& c);
  void tweenTo(const eng::Color& c, eng::Ease ease);
};

}  // namespace MenuSystem::Menu::Motion

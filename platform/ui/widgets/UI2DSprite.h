#pragma once
// A toolkit widget showing a stand-alone sprite (not from an atlas). nextSprite is taken over
// at the widget's next update, so an animation can queue frames without a visible gap.
#include <memory>
#include <string_view>

#include "platform/scene/Sprite.h"
#include "platform/ui/widgets/UIBasicSprite.h"

namespace eng {

// How the UI holds a sprite (shared with sprite renderers).
using SpriteRef = std::shared_ptr<Sprite>;

class UI2DSprite : public UIBasicSprite {
 public:
  const std::shared_ptr<Sprite>& sprite2D() const { return sprite_; }
  void setSprite2D(std::shared_ptr<Sprite> sprite);
  // A sprite resource by name; an unknown name logs a line and leaves the widget empty.
  void setSprite2D(std::string_view name);
  std::shared_ptr<Sprite> nextSprite;

  void MakePixelPerfect() override;

 protected:
  void Update() override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace eng

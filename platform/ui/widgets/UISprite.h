#pragma once
// A sprite of an atlas, chosen by name. An unknown name (or no atlas) logs a line once per
// name and leaves the sprite empty: the widget keeps its rectangle and draws nothing.
#include <string>
#include <string_view>

#include "platform/ui/widgets/UIAtlas.h"
#include "platform/ui/widgets/UIBasicSprite.h"

namespace eng {

class UISprite : public UIBasicSprite {
 public:
  const UIAtlasRef& atlas() const { return atlas_; }
  void setAtlas(UIAtlasRef atlas);
  // By name; an unknown atlas logs a line and leaves the sprite empty.
  void setAtlas(std::string_view atlasName);

  const std::string& spriteName() const { return spriteName_; }
  void setSpriteName(std::string_view name);

  // The atlas entry shown, or null (no atlas, or the name is not in it).
  const UISpriteData* GetAtlasSprite() const;
  bool isValid() const { return GetAtlasSprite() != nullptr; }

  // Sizes the widget to the sprite's pixels (filled and simple sprites).
  void MakePixelPerfect() override;
  Vector4 drawingDimensions() const override;

 private:
  void resolve();
  UIAtlasRef atlas_;
  std::string spriteName_;
  const UISpriteData* sprite_ = nullptr;
  std::string reported_;
};

}  // namespace eng

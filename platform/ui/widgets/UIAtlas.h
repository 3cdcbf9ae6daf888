#pragma once
// The widget toolkit's atlases: one texture holding many sprites, each found by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One sprite of an atlas, in texture pixels.
struct UISpriteData {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;

  bool hasBorder() const { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
  bool hasPadding() const { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }
};

class UIAtlas {
 public:
  UIAtlas() = default;
  UIAtlas(std::string name, std::vector<UISpriteData> sprites, std::string textureName = {})
      : name(std::move(name)), textureName(std::move(textureName)), spriteList(std::move(sprites)) {}

  std::string name;
  std::string textureName;
  float pixelSize = 1.0f;
  std::vector<UISpriteData> spriteList;

  // The sprite of that name, or null.
  const UISpriteData* GetSprite(std::string_view spriteName) const;
  std::vector<std::string> GetListOfSprites() const;

  // Makes the atlas known by its name to the running engine.
  static void Register(std::shared_ptr<const UIAtlas> atlas);
  // The registered atlas; null (with a log line naming it) when there is none.
  static std::shared_ptr<const UIAtlas> Find(std::string_view name);
};

using UIAtlasRef = std::shared_ptr<const UIAtlas>;

}  // namespace eng

/*
 * Shows one atlas entry by name and sizes or trims the widget to it. Changing the atlas or the
 * name runs resolve, which logs a missing entry; sizing and drawing look the entry up again
 * through GetAtlasSprite.
 */
#include "platform/ui/widgets/UISprite.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

void UISprite::setAtlas(UIAtlasRef atlas) {
  if (atlas == atlas_) return;
  atlas_ = std::move(atlas);
  // Forgets the last report, so a name also missing from the new atlas is logged again.
  reported_.clear();
  resolve();
  MarkAsChanged();
}

void UISprite::setAtlas(std::string_view atlasName) { setAtlas(UIAtlas::Find(atlasName)); }

void UISprite::setSpriteName(std::string_view name) {
  if (name == spriteName_) return;
  spriteName_ = std::string(name);
  resolve();
  MarkAsChanged();
}

void UISprite::resolve() {
  sprite_ = atlas_ ? atlas_->GetSprite(spriteName_) : nullptr;
  // An empty name means no sprite was asked for and stays silent. Only the latest reported name is
  // remembered.
  if (sprite_ || spriteName_.empty() || reported_ == spriteName_) return;
  reported_ = spriteName_;
  std::string who = gameObject() ? gameObject()->name() : std::string();
  if (!atlas_)
    Debug::LogWarning("UISprite '" + who + "': no atlas to take sprite '" + spriteName_ + "' from; nothing is shown");
  else
    Debug::LogWarning("UISprite '" + who + "': atlas '" + atlas_->name + "' has no sprite '" + spriteName_ +
                      "'; nothing is shown");
}

const UISpriteData* UISprite::GetAtlasSprite() const {
  // Atlas entries may have been replaced since the name was resolved.
  return atlas_ ? atlas_->GetSprite(spriteName_) : nullptr;
}

void UISprite::MakePixelPerfect() {
  UIWidget::MakePixelPerfect();
  const UISpriteData* sp = GetAtlasSprite();
  // The types excluded here keep the size they have, as they are made to fill any rectangle.
  if (!sp || type_ == Type::Sliced || type_ == Type::Tiled || type_ == Type::Advanced) return;
  float ps = atlas_ ? atlas_->pixelSize : 1.0f;
  // Padding is included, so the widget covers the untrimmed picture; drawingDimensions takes it
  // off again for drawing.
  int w = Mathf::RoundToInt(ps * (sp->width + sp->paddingLeft + sp->paddingRight));
  int h = Mathf::RoundToInt(ps * (sp->height + sp->paddingTop + sp->paddingBottom));
  SetDimensions(w, h);
}

Vector4 UISprite::drawingDimensions() const {
  Vector4 d = UIWidget::drawingDimensions();
  const UISpriteData* sp = GetAtlasSprite();
  if (!sp || !sp->hasPadding() || type_ == Type::Sliced || type_ == Type::Tiled) return d;
  // Transparent padding around the trimmed picture is not drawn.
  float fw = static_cast<float>(sp->width + sp->paddingLeft + sp->paddingRight);
  float fh = static_cast<float>(sp->height + sp->paddingTop + sp->paddingBottom);
  if (fw <= 0 || fh <= 0) return d;
  float w = d.z - d.x, h = d.w - d.y;
  // Padding is scaled with the widget. An 80 wide sprite with 10 of padding on each side, drawn
  // from -100 to 100, covers -80 to 80.
  return {d.x + w * sp->paddingLeft / fw, d.y + h * sp->paddingBottom / fh, d.z - w * sp->paddingRight / fw,
          d.w - h * sp->paddingTop / fh};
}

}  // namespace eng

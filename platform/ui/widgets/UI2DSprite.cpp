/*
 * Holds the sprite a widget shows and marks the widget as changed only when a different sprite
 * arrives.
 */
#include "platform/ui/widgets/UI2DSprite.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace eng {

void UI2DSprite::setSprite2D(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  MarkAsChanged();
}

void UI2DSprite::setSprite2D(std::string_view name) {
  auto s = Resources::Load<Sprite>(name);
  if (!s)
    Debug::LogWarning("UI2DSprite '" + gameObject()->name() + "': sprite '" + std::string(name) +
                      "' is missing, nothing is shown");
  // A missing sprite still replaces the old one, with null.
  setSprite2D(s);
}

void UI2DSprite::Update() {
  if (nextSprite) {
    if (nextSprite != sprite_) setSprite2D(nextSprite);
    // Cleared after use, so a later setSprite2D is not overridden on the next update.
    nextSprite.reset();
  }
}

void UI2DSprite::MakePixelPerfect() {
  UIWidget::MakePixelPerfect();
  // Sliced and tiled sprites stretch or repeat, so they keep the size the base class gave.
  if (!sprite_ || type_ == Type::Sliced || type_ == Type::Tiled) return;
  SetDimensions(Mathf::RoundToInt(sprite_->rect().width), Mathf::RoundToInt(sprite_->rect().height));
}

}  // namespace eng

/*
 * Awake keeps the image's first sprite as the "off" look; Update then sets a sprite only on a
 * change.
 */
#include "devtools/template/ZEP_GraphicsButton.h"

using namespace eng;

void ZEP_GraphicsButton::Awake() {
  sprite = GetComponent<Image>();
  if (sprite) offSprite = sprite->sprite();
}

void ZEP_GraphicsButton::Update() {
  if (!sprite) return;
  const auto& want = On() ? onSprite : offSprite;
  if (sprite->sprite() != want) sprite->setSprite(want);
}

/*
 * Gathers the sprite names of an atlas that match a prefix, sorted so their order does not depend
 * on the atlas.
 */
#include "shell/components/AnimationSpriteNameDB.h"

#include <algorithm>

#include "platform/ui/widgets/UIAtlas.h"

using namespace eng;

void AnimationSpriteNameDB::Start() {
  if (!mSprite) mSprite = Ref<UISprite>(gameObject()->GetComponent<UISprite>());
  // Names put in the public list beforehand are dropped.
  mSpriteNames.clear();
  if (mSprite && mSprite->atlas())
    for (const UISpriteData& s : mSprite->atlas()->spriteList)
      if (s.name.starts_with(mPrefix)) mSpriteNames.push_back(s.name);
  std::sort(mSpriteNames.begin(), mSpriteNames.end());
}

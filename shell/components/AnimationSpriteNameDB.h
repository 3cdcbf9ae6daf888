#pragma once
// The names of an atlas's sprites that start with a prefix, sorted, taken on the first frame
// from the atlas of the toolkit sprite given (or of the one on its own object).
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/ui/widgets/UISprite.h"

class AnimationSpriteNameDB : public eng::MonoBehaviour {
 public:
  std::vector<std::string> mSpriteNames;
  eng::Ref<eng::UISprite> mSprite;
  std::string mPrefix;  // empty takes every name

 protected:
  void Start() override;
};

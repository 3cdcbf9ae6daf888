#pragma once
// A UI image that shows the player's avatar (AvatarClass's sprites): the square one, or the
// circular one with isCircular. AvatarClass finds these on its first frame and fills them.
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Image.h"

class AvatarImage : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Image> avatarImage;
  bool isCircular = false;

  void Start() override;
};

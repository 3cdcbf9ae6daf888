/*
 * Falls back to the Image on its own object when none was set.
 */
#include "shell/AvatarImage.h"

void AvatarImage::Start() {
  if (!avatarImage) avatarImage = GetComponent<eng::Image>();
}

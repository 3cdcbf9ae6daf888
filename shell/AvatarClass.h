#pragma once
// Avatar pictures. The default avatar is a built-in picture, kept as Base64 PNG text.
#include <string>

class AvatarClass {
 public:
  // Made on first use.
  static const std::string& defultAvatarString();
};

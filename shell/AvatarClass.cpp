#include "shell/AvatarClass.h"

#include <cmath>

#include "platform/data/Base64.h"
#include "platform/data/Image.h"

namespace {

// A grey head-and-shoulders silhouette on a light disc, 64 x 64.
std::string makeDefaultAvatar() {
  constexpr int kSize = 64;
  eng::RgbaImage img;
  img.width = img.height = kSize;
  img.pixels.assign(kSize * kSize * 4, 0);
  auto put = [&](int x, int y, std::uint8_t v, std::uint8_t a) {
    std::uint8_t* p = &img.pixels[(y * kSize + x) * 4];
    p[0] = p[1] = p[2] = v;
    p[3] = a;
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = x - 31.5f, dy = y - 31.5f;
      if (dx * dx + dy * dy > 32.0f * 32.0f) continue;  // outside the disc: transparent
      bool head = (dx * dx + (y - 24.0f) * (y - 24.0f)) < 11.0f * 11.0f;
      bool body = y > 38 && std::fabs(dx) < 20.0f - (y - 38) * -0.2f;
      put(x, y, (head || body) ? 120 : 220, 255);
    }
  auto png = eng::EncodePng(img);
  return png ? eng::Base64Encode(std::span<const std::uint8_t>(*png)) : std::string();
}

}  // namespace

const std::string& AvatarClass::defultAvatarString() {
  static const std::string avatar = makeDefaultAvatar();
  return avatar;
}

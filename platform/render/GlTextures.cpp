/*
 * Uploads small RGBA textures, either from the caller's pixels or from a radial falloff computed
 * on the CPU. The caller owns the returned GL name and must delete it.
 */
#include "platform/render/GlTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/GL.h"

namespace eng {

unsigned MakeTexture(int w, int h, const void* rgba, bool smooth) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No mipmaps are uploaded, and GL's default minifying filter needs them, so this must be set for
  // the texture to be complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

unsigned MakeRadialTexture(int size, std::uint8_t (*alpha)(float closeness)) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  const float half = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measured at pixel centres: with size 4, x = 0 gives -0.75 and x = 1 gives -0.25. Corners
      // lie further than 1 from the middle, so the clamp below brings them to 0.
      const float dx = (static_cast<float>(x) + 0.5f) / half - 1, dy = (static_cast<float>(y) + 0.5f) / half - 1;
      std::uint8_t* p = &px[static_cast<std::size_t>(y * size + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = alpha(std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f));
    }
  return MakeTexture(size, size, px.data(), true);
}

}  // namespace eng

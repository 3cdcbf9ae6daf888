/*
 * Builds an offscreen target from two renderbuffers, one for colour and one for depth, and copies
 * the colour back into an image. Construction leaves the new target bound and records whether GL
 * accepts it, while reading binds it again first.
 */
#include "platform/render/Framebuffer.h"

#include <algorithm>
#include <vector>

namespace eng {

Framebuffer::Framebuffer(int w, int h) : w_(w), h_(h) {
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(2, rb_);
  glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Framebuffer::~Framebuffer() {
  // The default framebuffer is bound after destruction, whichever one was bound before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(2, rb_);
  glDeleteFramebuffers(1, &fbo_);
}

RgbaImage Framebuffer::Read() const {
  RgbaImage img;
  img.width = w_;
  img.height = h_;
  img.pixels.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  // GL rows run bottom to top; the picture's top to bottom.
  const std::size_t row = static_cast<std::size_t>(w_) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in. With 5 rows, 0 and 4 then 1 and 3 change places, and the
  // middle one stays.
  for (int y = 0; y < h_ / 2; ++y) {
    std::uint8_t* a = img.pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = img.pixels.data() + static_cast<std::size_t>(h_ - 1 - y) * row;
    std::copy_n(a, row, tmp.data());
    std::copy_n(b, row, a);
    std::copy_n(tmp.data(), row, b);
  }
  // Alpha is the fourth byte of each pixel, hence the start at 3.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

}  // namespace eng

#pragma once
// An offscreen colour and depth target of a fixed size, and reading its picture back. Needs a
// current GL context for its whole life.
#include "platform/data/Image.h"
#include "platform/render/GL.h"

namespace eng {

class Framebuffer {
 public:
  Framebuffer(int w, int h);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
  unsigned id() const { return fbo_; }
  bool complete() const { return complete_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // What is drawn in it, rows top to bottom, alpha set to opaque (the screen has none).
  RgbaImage Read() const;

 private:
  GLuint fbo_ = 0;
  GLuint rb_[2] = {0, 0};
  int w_ = 0, h_ = 0;
  bool complete_ = false;
};

}  // namespace eng

// Frames drawn without a visible window, for looking at a run without a person at the screen.
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/render/GL.h"
#include "platform/render/GlContext.h"
#include "platform/render/Render.h"
#include "platform/render/RenderSystem.h"

namespace eng {

namespace {

// A colour and depth framebuffer of the picture's size.
class Framebuffer {
 public:
  Framebuffer(int w, int h) {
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
  ~Framebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rb_);
    glDeleteFramebuffers(1, &fbo_);
  }
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
  unsigned id() const { return fbo_; }
  bool complete() const { return complete_; }

 private:
  GLuint fbo_ = 0;
  GLuint rb_[2] = {0, 0};
  bool complete_ = false;
};

constexpr int kMaxSide = 8192;

}  // namespace

std::optional<RgbaImage> CaptureFrame(Engine& engine, int frames, const ScreenshotOptions& options) {
  if (frames < 1) {
    Debug::LogError("Screenshot: the frame to capture must be 1 or later");
    return std::nullopt;
  }
  if (options.width < 1 || options.height < 1 || options.width > kMaxSide || options.height > kMaxSide) {
    Debug::LogError("Screenshot: the picture size must be 1 to 8192 pixels a side");
    return std::nullopt;
  }
  GlContext context;
  if (!context.Open(options.backend)) return std::nullopt;
  std::optional<RgbaImage> out;
  {
    Framebuffer fb(options.width, options.height);
    if (!fb.complete()) {
      Debug::LogError("Screenshot: the GL driver refused a framebuffer of that size");
      return std::nullopt;
    }
    const int savedW = Screen::width, savedH = Screen::height;
    Screen::width = options.width;
    Screen::height = options.height;
    auto& rs = engine.System<RenderSystem>();
    rs.Begin(fb.id(), options.width, options.height);
    auto step = [&] {
      if (options.frameTime)
        engine.Step(*options.frameTime);
      else
        engine.Step();
    };
    rs.skipDrawing = true;
    for (int i = 1; i < frames; ++i) step();
    rs.skipDrawing = false;
    step();
    if (rs.framesDrawn() > 0 && rs.active()) {
      RgbaImage img;
      img.width = options.width;
      img.height = options.height;
      img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
      glBindFramebuffer(GL_FRAMEBUFFER, fb.id());
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
      // GL rows run bottom to top; the picture's top to bottom.
      const std::size_t row = static_cast<std::size_t>(img.width) * 4;
      std::vector<std::uint8_t> tmp(row);
      for (int y = 0; y < img.height / 2; ++y) {
        std::uint8_t* a = img.pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = img.pixels.data() + static_cast<std::size_t>(img.height - 1 - y) * row;
        std::copy_n(a, row, tmp.data());
        std::copy_n(b, row, a);
        std::copy_n(tmp.data(), row, b);
      }
      for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the screen has no alpha
      out = std::move(img);
    } else {
      Debug::LogError("Screenshot: the frame was not drawn");
    }
    rs.End();
    Screen::width = savedW;
    Screen::height = savedH;
  }
  context.Close();
  return out;
}

bool RenderScreenshot(Engine& engine, int frames, const std::string& pngPath, const ScreenshotOptions& options) {
  auto img = CaptureFrame(engine, frames, options);
  if (!img) return false;
  auto png = EncodePng(*img);
  if (!png) {
    Debug::LogError("Screenshot: the picture could not be encoded");
    return false;
  }
  // Written beside the target and renamed over it, so a reader never sees half a file.
  const std::string tmp = pngPath + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!f) {
      Debug::LogError("Screenshot: cannot write " + pngPath);
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), pngPath.c_str()) != 0) {
    Debug::LogError("Screenshot: cannot write " + pngPath);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace eng

// Frames drawn without a visible window, for looking at a run without a person at the screen.

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/render/Framebuffer.h"
#include "platform/render/GL.h"
#include "platform/render/GlContext.h"
#include "platform/render/Render.h"
#include "platform/render/RenderSystem.h"

namespace eng {

namespace {

// Limits each side before a framebuffer is asked for; the error text in CaptureFrame repeats the
// number.
constexpr int kMaxSide = 8192;

}  // namespace

// Borrows the engine for some frames: sets up a context and a framebuffer, steps, reads the pixels
// back, then restores the screen size.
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
    // Lives in an inner block so that it is destroyed before the context closes; the early return
    // below keeps that order too.
    Framebuffer fb(options.width, options.height);
    if (!fb.complete()) {
      Debug::LogError("Screenshot: the GL driver refused a framebuffer of that size");
      return std::nullopt;
    }
    const int savedW = Screen::width, savedH = Screen::height;
    // Set before the first step, so the lead-in frames already run at the picture's size.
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
    // Lead-in frames advance the game without drawing. With frames = 3, two steps are skipped and
    // the third is drawn; with 1 the loop doesn't run.
    rs.skipDrawing = true;
    for (int i = 1; i < frames; ++i) step();
    rs.skipDrawing = false;
    step();
    // Render clears the active flag when the renderer can't be created, so this keeps an undrawn
    // framebuffer from being returned as a picture.
    if (rs.framesDrawn() > 0 && rs.active()) {
      out = fb.Read();
    } else {
      Debug::LogError("Screenshot: the frame was not drawn");
    }
    // Frees the renderer's GL objects, so it has to come before the context is closed.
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
  // A reader (or a kill) never meets half a picture; a picture is for sharing (0644).
  const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
  if (!AtomicFile::Write(pngPath, bytes, nullptr, 0644)) {
    Debug::LogError("Screenshot: cannot write " + pngPath);
    return false;
  }
  return true;
}

}  // namespace eng

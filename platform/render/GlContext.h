#pragma once
// A GL 3.3 core context without a visible window: EGL on Mesa's surfaceless platform (no
// display needed), or a hidden SDL window on the display.
#include "platform/render/Render.h"

struct SDL_Window;

namespace eng {

class GlContext {
 public:
  GlContext() = default;
  ~GlContext() { Close(); }
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes the context current; false (with a log line) when the backend cannot give one.
  bool Open(RenderBackend backend);
  void Close();

 private:
  bool OpenEgl();
  bool OpenWindow();
  void* eglDisplay_ = nullptr;
  void* eglContext_ = nullptr;
  void* eglSurface_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* sdlContext_ = nullptr;
};

// Sets the GL attributes for a 3.3 core context with depth before an SDL window is made.
void SetSdlGlAttributes();
// Whether the current context gives GL 3.3 or later.
bool GlVersionAtLeast33();

}  // namespace eng

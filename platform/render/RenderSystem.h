#pragma once
// The drawing step of the frame: an engine system whose Render hook (after LateUpdate and the
// UI's layout) draws the scene and the UI into the current target. It draws only while a
// window or an offscreen target has given it one (Begin); headless runs never make it.
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"

namespace eng {

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // Draws the next frames into GL framebuffer `fbo` (0: the window's) of width x height
  // pixels, with the caller's GL context current.
  void Begin(unsigned fbo, int width, int height);
  // Stops drawing and frees the GPU copies while the context is still current.
  void End();
  bool active() const { return active_; }
  // Frames stepped while this is set are not drawn (a screenshot's lead-in).
  bool skipDrawing = false;
  // Waits for the GPU after drawing, so lastDrawSeconds counts its work too (profiling).
  bool timeDrawing = false;

  void Render() override;
  int order() const override { return 1000; }

  // Seconds the last drawn frame took to draw, and what it drew.
  double lastDrawSeconds() const { return lastDraw_; }
  long long framesDrawn() const { return framesDrawn_; }
  DrawCounts counts() const { return renderer_ ? renderer_->counts() : DrawCounts{}; }
  // The renderer while active (null otherwise).
  FrameRenderer* renderer() { return renderer_.get(); }

 private:
  std::unique_ptr<FrameRenderer> renderer_;
  unsigned fbo_ = 0;
  int width_ = 0, height_ = 0;
  bool active_ = false;
  double lastDraw_ = 0;
  long long framesDrawn_ = 0;
};

}  // namespace eng

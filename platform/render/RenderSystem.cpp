/*
 * Draws a frame into the target given by Begin, creating the FrameRenderer on the first frame that
 * is really drawn. Begin only stores the target and may be called every frame; End must run while
 * the GL context is current, because it destroys the renderer.
 */
#include "platform/render/RenderSystem.h"

#include <chrono>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/render/GL.h"

namespace eng {

RenderSystem::RenderSystem() = default;

// Without End the context is gone already; GL calls without one do nothing.
RenderSystem::~RenderSystem() = default;

void RenderSystem::Begin(unsigned fbo, int width, int height) {
  fbo_ = fbo;
  width_ = width;
  height_ = height;
  active_ = true;
}

void RenderSystem::End() {
  renderer_.reset();
  active_ = false;
}

void RenderSystem::Render() {
  if (!active_ || skipDrawing || width_ <= 0 || height_ <= 0) return;
  auto start = std::chrono::steady_clock::now();
  if (!renderer_) {
    try {
      renderer_ = std::make_unique<FrameRenderer>();
    } catch (const std::exception& e) {
      Debug::LogError(e.what());
      // Stops further attempts until Begin is called again.
      active_ = false;
      return;
    }
  }
  renderer_->Draw(Engine::current(), fbo_, width_, height_);
  if (timeDrawing) glFinish();
  ++framesDrawn_;
  lastDraw_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace eng

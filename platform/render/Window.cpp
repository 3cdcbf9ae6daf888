// The desktop window: SDL2 with a GL 3.3 core context, the engine stepped on the real clock,
// the window's events fed to the engine's input.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/render/GL.h"
#include "platform/render/GlContext.h"
#include "platform/render/Render.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowInput.h"

namespace eng {

// The environment is checked first, so a machine with neither variable set never starts SDL video.
// The start that follows is only a trial and is undone at once.
bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

// Each pass of the loop reads the window's size, feeds events to the input, steps the engine
// (which draws through RenderSystem) and swaps. All exits from the loop go through the same
// cleanup.
bool RunWindowed(Engine& engine, const WindowOptions& options, FrameStats* stats) {
  using Clock = std::chrono::steady_clock;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("Window: no display (") + SDL_GetError() + ")");
    return false;
  }
  SetSdlGlAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(options.width, 1), std::max(options.height, 1), flags);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl || SDL_GL_MakeCurrent(window, gl) != 0 || !GlVersionAtLeast33()) {
    Debug::LogError(std::string("Window: no OpenGL 3.3 window (") + SDL_GetError() + ")");
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // True only if the driver accepted the swap interval; otherwise the sleep at the end of the loop
  // sets the pace.
  const bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);

  auto& rs = engine.System<RenderSystem>();
  // Waiting for the GPU costs time, so it is done only when the caller wants figures.
  rs.timeDrawing = stats != nullptr;
  WindowInput input;
  FrameStats local;
  const int savedW = Screen::width, savedH = Screen::height;
  const auto start = Clock::now();
  auto last = start;
  const double minFrame = options.maxFps > 0 ? 1.0 / options.maxFps : 0;
  bool open = true;
  while (open && !engine.quitRequested()) {
    // Checked before a frame starts, so a limit of 0 runs no frame at all.
    if (options.maxFrames >= 0 && local.frames >= options.maxFrames) break;
    if (options.maxSeconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= options.maxSeconds) break;
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_GetWindowSize(window, &ww, &wh);
    // On a high-density display the drawable is larger than the window: 2560 pixels over 1280
    // points gives a scale of 2, which turns mouse positions into pixels.
    input.SetScreen(dw, dh, ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1,
                    wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1);
    SDL_Event e;
    // Events go in before the step, so the frame about to run sees them.
    while (SDL_PollEvent(&e))
      if (!input.Handle(e)) open = false;
    if (!open) break;
    // A size of 0 is raised to 1, which keeps width-to-height ratios in the game finite.
    Screen::width = std::max(dw, 1);
    Screen::height = std::max(dh, 1);
    rs.Begin(0, Screen::width, Screen::height);

    const auto now = Clock::now();
    // The first frame has no time before it; a long stall (a dragged window) counts as one frame.
    const double dt = local.frames == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
    last = now;
    const auto stepStart = Clock::now();
    if (options.realClock)
      engine.Step(static_cast<float>(dt));
    else
      engine.Step();
    // Taken before the swap, so waiting for the display isn't counted as step time.
    local.stepSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count();
    local.drawSeconds += rs.lastDrawSeconds();
    SDL_GL_SwapWindow(window);
    ++local.frames;
    if (!vsync && minFrame > 0) {
      // Measured from the frame's start, so the work done counts towards the interval: at 60 fps,
      // a frame that took 10 ms sleeps for about 6.7 ms.
      const auto next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minFrame));
      if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  local.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Lets go of keys and touches still down, so the engine doesn't keep them pressed after the
  // window is gone.
  input.ReleaseAll();
  // Must precede SDL_GL_DeleteContext, as the renderer's GL objects need their context.
  rs.End();
  rs.timeDrawing = false;
  Screen::width = savedW;
  Screen::height = savedH;
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (stats) *stats = local;
  return true;
}

}  // namespace eng

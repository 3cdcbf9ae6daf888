#pragma once
// The window onto the game and its pictures: a desktop window with a GL 3.3 context running
// the frame loop on the real clock with mouse, touch and keyboard input, and frames rendered
// offscreen to PNG files. Headless runs need none of this.
#include <optional>
#include <string>

#include "platform/data/Image.h"
#include "platform/engine/Engine.h"

namespace eng {

// Whether a window can be opened here (an X or Wayland display answers).
bool DisplayAvailable();

struct WindowOptions {
  std::string title = "game";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // Frames a second at most when the display does not pace the swaps (0: no limit).
  int maxFps = 60;
  // Stop after this many frames or seconds of real time (negative: until closed or quit).
  long long maxFrames = -1;
  double maxSeconds = -1;
  // Step by the real time between frames; false steps by the engine's own clock setting.
  bool realClock = true;
  bool hidden = false;
};

// What a windowed run measured.
struct FrameStats {
  long long frames = 0;
  double seconds = 0;      // wall time of the loop
  double stepSeconds = 0;  // inside Engine::Step, drawing included
  double drawSeconds = 0;  // drawing (waiting for the GPU to finish)
  double framesPerSecond() const { return seconds > 0 ? static_cast<double>(frames) / seconds : 0; }
  double drawShare() const { return stepSeconds > 0 ? drawSeconds / stepSeconds : 0; }
};

// Opens the window and runs the engine until the window is closed, the engine is asked to
// quit (Application::Quit) or a limit of the options is reached. False, with a log line, when
// no window could be opened (no display, no GL 3.3).
bool RunWindowed(Engine& engine, const WindowOptions& options = {}, FrameStats* stats = nullptr);

enum class RenderBackend {
  Auto,       // offscreen when the driver can, else a hidden window on the display
  Offscreen,  // an EGL context without any display
  Window,     // a hidden window on the display
};

struct ScreenshotOptions {
  int width = 1280;
  int height = 720;
  RenderBackend backend = RenderBackend::Auto;
  // Seconds each frame advances; empty: the engine's own clock setting.
  std::optional<float> frameTime;
};

// Steps the engine `frames` frames (at least 1) and returns frame N as drawn at the options'
// size. Screen::width/height are the picture's size while it runs. No value (and a log line)
// when no GL context could be made.
std::optional<RgbaImage> CaptureFrame(Engine& engine, int frames, const ScreenshotOptions& options = {});
// The same, written to a PNG file. False when nothing could be drawn or written.
bool RenderScreenshot(Engine& engine, int frames, const std::string& pngPath, const ScreenshotOptions& options = {});

}  // namespace eng

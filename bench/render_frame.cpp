// Frames per second of the gameplay scene in a window (under a private Xvfb when there is no
// display) and the share of each frame spent drawing versus simulating. One windowed run of
// `frames` frames per benchmark; the counters carry the measurements.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "bench/support/Figures.h"
#include "platform/engine/EngineAll.h"
#include "platform/render/Render.h"
#include "platform/render/RenderSystem.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/platform/render/TestDisplay.h"

using namespace eng;

namespace {

void BM_WindowedGameplayFrames(benchmark::State& state) {
  std::string why;
  if (!rendertest::TestDisplay::Ensure(&why)) {
    state.SkipWithError(("no display: " + why).c_str());
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const auto dataDir = std::filesystem::temp_directory_path() / ("bench-render-" + std::to_string(::getpid()));
  FrameStats total;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;  // the same run every time: 60 game frames a second
    config.dataPath = dataDir.string();
    Engine engine(config);
    scenes::RegisterAll(engine);
    PlayerPrefs::SetString("ControllerType", "Auto");
    engine.LoadSceneNow(scenes::kGameplaySceneIndex);
    WindowOptions opt;
    opt.width = width;
    opt.height = height;
    opt.vsync = false;
    opt.maxFps = 0;
    opt.maxFrames = 300;
    opt.realClock = false;
    FrameStats stats;
    if (!RunWindowed(engine, opt, &stats)) {
      state.SkipWithError("no window");
      return;
    }
    total.frames += stats.frames;
    total.seconds += stats.seconds;
    total.stepSeconds += stats.stepSeconds;
    total.drawSeconds += stats.drawSeconds;
  }
  std::filesystem::remove_all(dataDir);
  state.counters["fps"] = total.framesPerSecond();
  state.counters["draw_ms"] = total.frames ? 1000 * total.drawSeconds / static_cast<double>(total.frames) : 0;
  state.counters["sim_ms"] =
      total.frames ? 1000 * (total.stepSeconds - total.drawSeconds) / static_cast<double>(total.frames) : 0;
  state.counters["draw_share"] = total.drawShare();
}
BENCHMARK(BM_WindowedGameplayFrames)->Args({1280, 720})->Args({640, 360})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

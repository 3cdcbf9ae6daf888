// Headless start-up to the first frame of the gameplay scene: the engine, the scene
// registry, the scene's build and its first frame. The first run in the process is the cold
// one (shared meshes and sound clips are made once per process); the warm form repeats it
// with those made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "bench/support/Figures.h"
#include "platform/engine/EngineAll.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;

namespace {

// Seconds from nothing to the end of the first frame (the engine's shutdown, which saves the
// preferences, is not counted).
double StartOnce(const std::filesystem::path& dataDir) {
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  const auto t0 = std::chrono::steady_clock::now();
  EngineConfig config;
  config.fixedFrameTime = 1.0f / 60.0f;
  config.seed = 1;
  config.dataPath = dataDir.string();
  Engine engine(config);
  scenes::RegisterAll(engine);
  PlayerPrefs::SetString("ControllerType", "Auto");
  engine.LoadSceneNow(scenes::kGameplaySceneIndex);
  engine.Step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void RunStartup(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
  for (auto _ : state) state.SetIterationTime(StartOnce(dataDir));
  std::filesystem::remove_all(dataDir);
}

void BM_HeadlessStartupCold(benchmark::State& state) { RunStartup(state); }
// Registered first, so it runs first: one run, in a process that has made nothing yet.
BENCHMARK(BM_HeadlessStartupCold)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessStartupWarm(benchmark::State& state) { RunStartup(state); }
BENCHMARK(BM_HeadlessStartupWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

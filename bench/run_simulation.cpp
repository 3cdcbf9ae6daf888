// A five-minute solo run of the gameplay scene, headless on the fixed 1/60 s frame, driven by
// the autopilot (goal: survive) as fast as the machine allows. The battery is kept topped up
// so the run lasts the whole five minutes of game time whatever the road brings (if the wave
// or a wreck ends it, the scene simply goes on to the five minutes). Reports the ratio of game
// time to wall time and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/engine/EngineAll.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/ZEP_Properties.h"
#include "scenes/Autopilot.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;

namespace {

constexpr double kRunSeconds = 300;  // game time

std::string SourceDir() {
  if (const char* s = std::getenv("GAME_SOURCE_DIR")) return s;
  // bench/ sits beside the source's assets/ when run from the build folder's tree.
  for (auto p = std::filesystem::current_path(); !p.empty() && p != p.parent_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "assets")) return p.string();
  return ".";
}

void BM_FiveMinuteSoloRun(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("bench-run-" + std::to_string(::getpid()));
  double gameSeconds = 0, wallSeconds = 0, ended = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    config.seed = 12345;
    config.dataPath = dataDir.string();
    config.assetsPath = SourceDir() + "/assets";
    Engine engine(config);
    scenes::RegisterAll(engine);
    PlayerPrefs::SetString("ControllerType", "Auto");
    if (!engine.LoadSceneNow(scenes::kGameplaySceneIndex)) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    scenes::Autopilot pilot(scenes::Autopilot::Goal::Survive);
    pilot.Attach(engine);
    int refill = engine.AddPump([] {
      if (ZEP_PlayerHandler::totalEnergy < 50) ZEP_PlayerHandler::totalEnergy = 100;
    });
    const auto t0 = std::chrono::steady_clock::now();
    while (engine.time() < kRunSeconds) engine.Step();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds += engine.time();
    if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance(); run && run->runEnded()) ended += 1;
    engine.RemovePump(refill);
    pilot.Detach();
  }
  std::filesystem::remove_all(dataDir);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["wall_s_per_run"] = wallSeconds / static_cast<double>(state.iterations());
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["runs_ended_early"] = ended;
}

BENCHMARK(BM_FiveMinuteSoloRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

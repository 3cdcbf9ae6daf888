// A five-minute solo run of the gameplay scene (five minutes on the real clock the player
// sees, not the scene's scaled clock), headless on the fixed 1/60 s frame, driven by the
// autopilot (goal: survive) as fast as the machine allows. The run is kept alive for its
// whole length, as a player who survives would keep it: the battery is topped up, the car is
// mended before a wreck, the wave's catch is held off and the obstacles are driven through. Reports the real-time factor
// (seconds of play per second of wall time), heap allocations per frame after the first
// ten seconds (and the frames that allocated at all), the objects at the end and the peak
// memory of the process. A run that ends anyway stops the clock at its end.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/Figures.h"
#include "bench/support/KeptAliveRun.h"
#include "platform/engine/EngineAll.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;

namespace {

constexpr double kRunSeconds = 300;   // on the unscaled clock
constexpr double kWarmSeconds = 10;   // allocations are counted from here on

std::string SourceDir() {
  if (const char* s = std::getenv("GAME_SOURCE_DIR")) return s;
  // bench/ sits beside the source's assets/ when run from the build folder's tree.
  for (auto p = std::filesystem::current_path(); !p.empty() && p != p.parent_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "assets")) return p.string();
  return ".";
}

void BM_FiveMinuteSoloRun(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("bench-run-" + std::to_string(::getpid()));
  benchsupport::KeptAliveFigures figures;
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
    Ref<ZEP_GameplayHandler> runRef(ZEP_GameplayHandler::Instance());
    benchsupport::DriveKeptAlive(engine, kRunSeconds, kWarmSeconds, figures,
                                 [&] { return runRef && runRef->runEnded(); });
  }
  std::filesystem::remove_all(dataDir);
  figures.Report(state);
  state.counters["runs_ended_early"] = figures.ended;
}

BENCHMARK(BM_FiveMinuteSoloRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

// A five-minute solo run of the gameplay scene (five minutes on the real clock the player
// sees, not the scene's scaled clock), headless on the fixed 1/60 s frame, driven by the
// autopilot (goal: survive) as fast as the machine allows. The run is kept alive for its
// whole length, as a player who survives would keep it: the battery is topped up, the car is
// mended before a wreck and the wave's catch is held off. Reports the real-time factor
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

#include "bench/support/AllocationCounter.h"
#include "bench/support/Figures.h"
#include "platform/engine/EngineAll.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "run/wave/WaveExplosion.h"
#include "scenes/Autopilot.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;
using benchsupport::AllocationCounter;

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
  double playSeconds = 0, wallSeconds = 0, ended = 0, objects = 0;
  long long frames = 0, allocs = 0, allocatingFrames = 0, maxAllocs = 0;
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
    int keepAlive = engine.AddPump([] {
      if (ZEP_PlayerHandler::totalEnergy < 50) ZEP_PlayerHandler::totalEnergy = 100;
      if (ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance(); car && car->health < 6) car->health = 6;
      if (WaveExplosion* wave = WaveExplosion::Instance()) wave->lost = true;  // its catch has "happened"
    });
    ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
    Ref<ZEP_GameplayHandler> runRef(run);
    const double start = engine.unscaledTime();
    const auto t0 = std::chrono::steady_clock::now();
    while (engine.unscaledTime() - start < kRunSeconds) {
      const bool counted = engine.unscaledTime() - start >= kWarmSeconds;
      const long long before = AllocationCounter::count;
      if (counted) AllocationCounter::Start();
      engine.Step();
      AllocationCounter::Stop();
      if (counted) {
        const long long made = AllocationCounter::count - before;
        ++frames;
        allocs += made;
        allocatingFrames += made > 0;
        maxAllocs = std::max(maxAllocs, made);
      }
      if (runRef && runRef->runEnded()) {
        ended += 1;
        break;
      }
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    playSeconds += engine.unscaledTime() - start;
    objects = static_cast<double>(engine.objects().size());
    engine.RemovePump(keepAlive);
    pilot.Detach();
  }
  std::filesystem::remove_all(dataDir);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["realtime_factor"] = wallSeconds > 0 ? playSeconds / wallSeconds : 0;
  state.counters["play_s_per_run"] = playSeconds / n;
  state.counters["wall_s_per_run"] = wallSeconds / n;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["counted_frames"] = static_cast<double>(frames);
  state.counters["max_allocs_in_a_frame"] = static_cast<double>(maxAllocs);
  state.counters["objects_at_end"] = objects;
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["runs_ended_early"] = ended;
}

BENCHMARK(BM_FiveMinuteSoloRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

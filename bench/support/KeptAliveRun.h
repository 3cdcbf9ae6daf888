#pragma once
// What the long-run benchmarks share: a run kept alive as a player who survives would keep it
// (the battery topped up, the car mended before a wreck, the wave's catch held off, and the
// road's obstacles, which wreck the car at a touch, passed through), driven
// by the autopilot for a span of the unscaled clock with the heap allocations of each frame
// counted after a warm-up, and the figures every such benchmark reports.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "bench/support/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/wave/WaveExplosion.h"
#include "scenes/Autopilot.h"

namespace benchsupport {

struct KeptAliveFigures {
  double playSeconds = 0, wallSeconds = 0, ended = 0, objects = 0;
  long long frames = 0, allocs = 0, allocatingFrames = 0, maxAllocs = 0;

  // The counters both long runs report, per run of `state`.
  void Report(benchmark::State& state) const {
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
  }
};

// Drives the loaded run for `seconds` of the unscaled clock (counting allocations after
// `warmSeconds`), or until `ended()` says the run is over; adds to `figures`.
template <class Ended>
void DriveKeptAlive(eng::Engine& engine, double seconds, double warmSeconds, KeptAliveFigures& figures,
                    Ended ended) {
  scenes::Autopilot pilot(scenes::Autopilot::Goal::Survive);
  pilot.Attach(engine);
  // An obstacle wrecks the car outright; the kept-alive car drives through them.
  const int destroyer = engine.NameToLayer("DestroyerObject");
  ZEP_PlayerHandler* player = ZEP_PlayerHandler::Instance();
  const int carLayer = player ? player->gameObject()->layer() : 0;
  if (destroyer >= 0) eng::Physics::IgnoreLayerCollision(carLayer, destroyer, true);
  const int keepAlive = engine.AddPump([] {
    if (ZEP_PlayerHandler::totalEnergy < 50) ZEP_PlayerHandler::totalEnergy = 100;
    if (ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance(); car && car->health < 6) car->health = 6;
    if (WaveExplosion* wave = WaveExplosion::Instance()) wave->lost = true;  // its catch has "happened"
  });
  const double start = engine.unscaledTime();
  const auto t0 = std::chrono::steady_clock::now();
  while (engine.unscaledTime() - start < seconds) {
    const bool counted = engine.unscaledTime() - start >= warmSeconds;
    const long long before = AllocationCounter::count;
    if (counted) AllocationCounter::Start();
    engine.Step();
    AllocationCounter::Stop();
    if (counted) {
      const long long made = AllocationCounter::count - before;
      ++figures.frames;
      figures.allocs += made;
      figures.allocatingFrames += made > 0;
      figures.maxAllocs = std::max(figures.maxAllocs, made);
    }
    if (ended()) {
      figures.ended += 1;
      break;
    }
  }
  figures.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  figures.playSeconds += engine.unscaledTime() - start;
  figures.objects = static_cast<double>(engine.objects().size());
  engine.RemovePump(keepAlive);
  if (destroyer >= 0) eng::Physics::IgnoreLayerCollision(carLayer, destroyer, false);
  pilot.Detach();
}

}  // namespace benchsupport

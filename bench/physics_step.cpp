// Cost of the physics world's step in the gameplay scene as a run drives it: scene 2 with
// its road, traffic (12 cars, and 48), pickups and obstacles, the player's car on its wheels.
// The frames run as usual (the car held at 30 m/s beside the outer lane, as in
// bench/highway_frame.cpp); only the world's step is timed, between two probe systems
// around it, with its contact callbacks into the game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Figures.h"
#include "bench/support/GameplayBench.h"
#include "platform/engine/EngineAll.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;
using benchsupport::AllocationCounter;

namespace {

using Clock = std::chrono::steady_clock;

struct StepClock {
  Clock::time_point started;
  double seconds = 0;
  long long steps = 0, allocs = 0, allocsAtStart = 0;
  bool on = false;
};
StepClock g_clock;

// Runs just before the physics world's step (order -100) and just after it.
class StepStart : public EngineSystem {
 public:
  void FixedStep(float) override {
    if (!g_clock.on) return;
    g_clock.allocsAtStart = AllocationCounter::count;
    AllocationCounter::Start();
    g_clock.started = Clock::now();
  }
  int order() const override { return -101; }
};
class StepEnd : public EngineSystem {
 public:
  void FixedStep(float) override {
    if (!g_clock.on) return;
    g_clock.seconds += std::chrono::duration<double>(Clock::now() - g_clock.started).count();
    AllocationCounter::Stop();
    g_clock.allocs += AllocationCounter::count - g_clock.allocsAtStart;
    ++g_clock.steps;
  }
  int order() const override { return -99; }
};

void BM_PhysicsStep(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  benchsupport::GameplayBenchSetup setup("physics");
  EngineConfig& config = setup.config;
  {
    Engine engine(config);
    scenes::RegisterAll(engine);
    engine.LoadSceneNow(scenes::kGameplaySceneIndex);
    benchsupport::AddTrafficGroups(cars);
    engine.System<PhysicsWorld>();
    engine.System<StepStart>();
    engine.System<StepEnd>();
    engine.Step();
    auto* car = engine.FindObjectOfType<ZEP_PlayerHandler>();
    if (!car || static_cast<int>(ZEP_TrafficPooling::Instance()->_trafficCars.size()) != cars) {
      state.SkipWithError("the run did not start with the asked traffic");
      return;
    }
    auto* body = car->GetComponent<Rigidbody>();
    auto drive = [&] {
      Vector3 p = car->transform()->position();
      if (p.x != 7.2f) car->transform()->setPosition({7.2f, p.y, p.z});
      body->setVelocity({0, 0, 30});
    };
    for (int i = 0; i < 600; ++i) {
      drive();
      engine.Step();
    }
    g_clock = StepClock{};
    g_clock.on = true;
    for (auto _ : state) {
      // One iteration is one physics step: frames run until the next one has happened.
      const long long before = g_clock.steps;
      while (g_clock.steps == before) {
        drive();
        engine.Step();
      }
      state.SetIterationTime(g_clock.seconds);
      g_clock.seconds = 0;
    }
    g_clock.on = false;
    state.counters["traffic_cars"] = cars;
    state.counters["steps"] = static_cast<double>(g_clock.steps);
    state.counters["allocs_per_step"] =
        g_clock.steps ? static_cast<double>(g_clock.allocs) / static_cast<double>(g_clock.steps) : 0;
  }
}
BENCHMARK(BM_PhysicsStep)->Arg(12)->Arg(48)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

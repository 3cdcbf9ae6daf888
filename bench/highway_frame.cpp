// Frame cost (the frame with its physics steps) of a solo highway run in scene 2, headless,
// with the traffic pool at 12 (the scene's) to 96 cars, and heap allocations per frame. The
// car drives at 30 m/s beside the outer lane, so the whole stream streams past it (road,
// traffic, pickups, obstacles, fences) without ending the run. The "held" form keeps a finger
// on the gas button the whole time, as the live game does, so the UI's touch path runs too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <unistd.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Figures.h"
#include "bench/support/GameplayBench.h"
#include "platform/engine/EngineAll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/input/UICamera.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

using namespace eng;
using benchsupport::AllocationCounter;

namespace {

// Puts finger 0 on the named button; false when the scene has no such button in view.
bool HoldButton(const char* name) {
  GameObject* button = GameObject::Find(name);
  if (!button) return false;
  UICamera* cam = UICamera::FindCameraForLayer(button->layer());
  if (!cam) return false;
  const Vector3 at = cam->WorldToScreenPoint(button->transform()->position());
  Input::PressTouch(0, {at.x, at.y});
  return true;
}

void RunHighway(benchmark::State& state, bool holdGas) {
  const int cars = static_cast<int>(state.range(0));
  benchsupport::GameplayBenchSetup setup("highway");
  EngineConfig& config = setup.config;
  {
    Engine engine(config);
    scenes::RegisterAll(engine);
    engine.LoadSceneNow(scenes::kGameplaySceneIndex);
    benchsupport::AddTrafficGroups(cars);
    engine.Step();  // the spawn: the pools are filled
    auto* car = engine.FindObjectOfType<ZEP_PlayerHandler>();
    if (!car || static_cast<int>(ZEP_TrafficPooling::Instance()->_trafficCars.size()) != cars) {
      state.SkipWithError("the run did not start with the asked traffic");
      return;
    }
    if (holdGas && !HoldButton("GasButton") && !HoldButton("RightButton")) {
      state.SkipWithError("the scene shows no touch button to hold");
      return;
    }
    auto* body = car->GetComponent<Rigidbody>();
    auto drive = [&] {
      Vector3 p = car->transform()->position();
      if (p.x != 7.2f) car->transform()->setPosition({7.2f, p.y, p.z});
      body->setVelocity({0, 0, 30});
    };
    for (int i = 0; i < 600; ++i) {  // warm-up: the pools, buffers and lists reach their size
      drive();
      engine.Step();
    }
    const long long steps0 = engine.fixedStepCount();
    const float z0 = car->transform()->position().z;
    const long long allocs0 = AllocationCounter::count;
    AllocationCounter::Start();
    for (auto _ : state) {
      drive();
      engine.Step();
    }
    AllocationCounter::Stop();
    const double frames = static_cast<double>(state.iterations());
    state.counters["traffic_cars"] = cars;
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::count - allocs0) / frames;
    state.counters["steps_per_frame"] = static_cast<double>(engine.fixedStepCount() - steps0) / frames;
    state.counters["km_driven"] = (car->transform()->position().z - z0) / 1000.0;
    state.counters["objects"] = static_cast<double>(engine.objects().size());
  }
}

// With --benchmark_repetitions the fastest repetition is reported too ("_min"): on a shared
// machine it is the figure least disturbed by other work.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

void BM_HighwayFrame(benchmark::State& state) { RunHighway(state, false); }
BENCHMARK(BM_HighwayFrame)
    ->Arg(12)->Arg(24)->Arg(36)->Arg(48)->Arg(96)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMicrosecond);

void BM_HighwayFrameTouchHeld(benchmark::State& state) { RunHighway(state, true); }
BENCHMARK(BM_HighwayFrameTouchHeld)->Arg(12)->Arg(48)->ComputeStatistics("min", Fastest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

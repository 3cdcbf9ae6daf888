// Frame cost of a scene with many components, and the cost of resuming many routines.
#include <benchmark/benchmark.h>

#include "bench/support/Figures.h"
#include "platform/engine/EngineAll.h"

using namespace eng;

namespace {

// Times whole engine steps under two loads, component callbacks and suspended coroutines: each
// benchmark fills a fresh engine, steps it once untimed, then times one Step per iteration.
struct Spinner : MonoBehaviour {
  float angle = 0;
  void Update() override {
    // With a delta of 1/60 s this adds 1.5 degrees.
    angle += Time::deltaTime() * 90.0f;
    transform()->setLocalRotation(Quaternion::Euler(0, angle, 0));
  }
  void FixedUpdate() override { angle += 0.001f; }
};

struct Waiter : MonoBehaviour {
  long long resumed = 0;
  Coroutine Loop() {
    // The loop has no exit, so a started routine still has work to resume on later frames.
    for (;;) {
      co_await NextFrame{};
      ++resumed;
    }
  }
};

EngineConfig deterministic() {
  EngineConfig c;
  c.fixedFrameTime = 1.0f / 60.0f;
  return c;
}

void BM_FrameWithComponents(benchmark::State& state) {
  Engine engine(deterministic());
  const int n = static_cast<int>(state.range(0));
  // n counts components: 1000 makes 100 objects of ten. Keep it a multiple of ten, or the item
  // count below exceeds what was created.
  for (int i = 0; i < n / 10; ++i) {
    auto* go = GameObject::Create("Obj");
    for (int k = 0; k < 10; ++k) go->AddComponent<Spinner>();
  }
  engine.Step();
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResumeRoutines(benchmark::State& state) {
  Engine engine(deterministic());
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->StartCoroutine(w->Loop());
  }
  engine.Step();
  for (auto _ : state) engine.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

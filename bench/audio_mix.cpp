// The scene's synthesized sounds (made once per process: time and memory) and the mixdown
// of a busy road's sources, one 60 Hz frame's worth at 48 kHz.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/Figures.h"
#include "platform/audio/AudioMixdown.h"
#include "platform/scene/SceneAll.h"
#include "scenes/SoundBank.h"

namespace {

// Each sound's name and its length in seconds. Together they come to about 319 seconds, of which
// stateNormal alone takes 120, so the long state sounds dominate both the time and the memory
// figure.
const std::vector<std::pair<std::string, float>> kSceneSounds = {
    {"carHit", 1},           {"carStart", 1.5f},       {"lowestFuel", 2},      {"roadSide", 1},
    {"healthAlarm", 2},      {"explosionCar", 3},      {"carBoost", 4},        {"boostFull", 1},
    {"oraniumCollect", 1},   {"fuelCollect", 1},       {"boostCollect", 1},    {"barrelExplosion", 2},
    {"trafficEngine", 2},    {"ButtonClick", 0.12f},   {"LabelSlide", 0.3f},   {"stateNormal", 120},
    {"stateWaveComing", 30}, {"stateWaveOn", 60},      {"stateWavePreOff", 12}, {"stateGameoverLoop", 40},
    {"waveEffect", 20},      {"wavePreEffect", 3},     {"waveAlarmEffect", 5}, {"stateGameover", 6}};

void BM_SynthesizeSceneSounds(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the size of one full set of sounds however many
    // iterations run.
    bytes = 0;
    for (const auto& [name, seconds] : kSceneSounds) {
      auto clip = scenes::SynthesizeSound(name, seconds);
      // A frame holds one sample per channel: 1000 frames of two channels count as 1000 * 2 * 4 =
      // 8000 bytes.
      bytes += static_cast<std::size_t>(clip->dataFrames() * clip->channels()) * sizeof(float);
      benchmark::DoNotOptimize(clip->data());
    }
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SynthesizeSceneSounds)->Unit(benchmark::kMillisecond);

void BM_MixBusyRoad(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "bench-audio-mix";
  std::filesystem::create_directories(dataDir);
  eng::EngineConfig config;
  // Matches the mix below: 48000 / 60 = 800 frames for each engine step.
  config.fixedFrameTime = 1.0f / 60.0f;
  config.dataPath = dataDir.string();
  eng::Engine engine(config);
  eng::GameObject::Create("ear")->AddComponent<eng::AudioListener>();
  const int sources = static_cast<int>(state.range(0));
  for (int i = 0; i < sources; ++i) {
    auto* s = eng::GameObject::Create("car")->AddComponent<eng::AudioSource>();
    // Four lanes at x = -5, -1.5, 2 and 5.5, with each source 10 units further along z than the
    // one before; the last of 24 sits at z = 230.
    s->transform()->setPosition({static_cast<float>(i % 4) * 3.5f - 5, 0, static_cast<float>(i) * 10});
    s->setClip(scenes::SoundClip(i == 0 ? "stateNormal" : "trafficEngine", i == 0 ? 120.0f : 2.0f));
    s->loop = true;
    s->setPitch(1.5f);
    s->setSpatialBlend(i == 0 ? 0.0f : 1.0f);
    s->Play();
  }
  eng::AudioMixdown mix;
  // Two interleaved channels of 800 frames, 1600 floats, allocated outside the timed loop.
  std::vector<float> out(2 * 800);
  for (auto _ : state) {
    mix.Mix(out.data(), 800, 48000);
    // Stepping is inside the timed loop, so the result covers one mix plus one engine frame.
    engine.Step();
    benchmark::DoNotOptimize(out.data());
  }
  std::filesystem::remove_all(dataDir);
}
// With 1 only the stateNormal source plays, at spatial blend 0; 24 adds 23 trafficEngine sources
// at blend 1.
BENCHMARK(BM_MixBusyRoad)->Arg(1)->Arg(24);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

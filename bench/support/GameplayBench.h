#pragma once
// What the gameplay-scene benchmarks set up alike: the headless 1/60 s frame with a fixed seed
// and a data folder of their own (made empty on construction, removed on destruction), and the
// traffic pool grown to a car count.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "run/highway/ZEP_TrafficPooling.h"

namespace benchsupport {

class GameplayBenchSetup {
 public:
  explicit GameplayBenchSetup(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / ("bench-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    config.fixedFrameTime = 1.0f / 60.0f;
    config.seed = 7;
    config.dataPath = dir_.string();
  }
  ~GameplayBenchSetup() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  GameplayBenchSetup(const GameplayBenchSetup&) = delete;
  GameplayBenchSetup& operator=(const GameplayBenchSetup&) = delete;

  eng::EngineConfig config;

 private:
  std::filesystem::path dir_;
};

// More groups of 6 like the scene's own, each a little further out, until the pool holds at
// least `cars` cars.
inline void AddTrafficGroups(int cars) {
  ZEP_TrafficPooling* pool = ZEP_TrafficPooling::Instance();
  const auto base = pool->trafficCars;
  for (int g = static_cast<int>(base.size()); g * 6 < cars; ++g) {
    ZEP_TrafficPooling::TrafficCars extra = base[static_cast<size_t>(g) % base.size()];
    extra.firstLook += 10 * g;
    pool->trafficCars.push_back(extra);
  }
}

}  // namespace benchsupport

#pragma once
// A deterministic engine for scene tests: fixed frame time, seeded random source and a fresh
// data folder per test (removed afterwards).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/engine/EngineAll.h"

namespace testsupport {

// One folder, never a nest: a parameterised test's name ("Case/0") would make a parent
// folder that removing the folder leaves behind.
inline std::string FreshDataDir(std::string tag) {
  for (char& c : tag)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  auto dir = std::filesystem::temp_directory_path() /
             ("game-test-" + tag + "-" + std::to_string(::getpid()) + "-" +
              std::to_string(reinterpret_cast<std::uintptr_t>(&tag)));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

class EngineTest : public ::testing::Test {
 public:
  explicit EngineTest(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}

  void SetUp() override {
    // A test that sets up again (a fresh engine per case) gives back the folder of the last.
    if (!dataDir_.empty()) {
      engine_.reset();
      std::filesystem::remove_all(dataDir_);
    }
    dataDir_ = FreshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    StartEngine();
  }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(dataDir_);
  }
  // (Re)starts the engine on the same data folder, as a restart of the program would.
  void StartEngine() {
    engine_.reset();
    eng::EngineConfig config;
    config.fixedFrameTime = frameTime_;
    config.seed = 7;
    config.dataPath = dataDir_;
    config.assetsPath = std::string(std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".") + "/assets";
    engine_ = std::make_unique<eng::Engine>(config);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step();
  }
  // Steps until `pred` holds or `maxFrames` ran; true when it held.
  template <class Pred>
  bool FramesUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      engine_->Step();
    }
    return pred();
  }
  eng::Engine& engine() { return *engine_; }

  float frameTime_;
  std::string dataDir_;
  std::unique_ptr<eng::Engine> engine_;
};

}  // namespace testsupport

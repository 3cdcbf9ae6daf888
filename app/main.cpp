// The game program: parses the command line, makes the data folder, starts the engine on the
// asked scene and runs the loop, in a window when there is a display, headless otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/engine/PlayerPrefs.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_PlayerHandler.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"

namespace {

std::string defaultDataDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vadeziraru";
  return "./data";
}

std::string defaultAssetsDir(const char* argv0) {
  // The packaged data sits in the source tree's assets/ next to the build.
  std::filesystem::path exe = std::filesystem::absolute(argv0).parent_path();
  for (auto p = exe; !p.empty() && p != p.parent_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "assets")) return (p / "assets").string();
  return "assets";
}

// Watches the gameplay scene's run once a frame and prints what happened: the spawn, each
// level, each pickup and the end state.
class RunSummary {
 public:
  void Observe(const eng::Engine& engine) {
    ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
    if (!run) return;
    const double t = engine.time();
    ZEP_PlayerHandler* car = run->playerHandler.get();
    if (car && !spawned_) {
      spawned_ = true;
      const auto p = car->transform()->position();
      std::printf("spawn: %s at (%.2f, %.2f, %.2f), %.2f s\n", car->gameObject()->name().c_str(), p.x, p.y, p.z, t);
      energy_ = ZEP_PlayerHandler::totalEnergy;
      boosts_ = car->boost;
      coins_ = car->totalCoins;
    }
    if (run->gameLevel != level_) {
      level_ = run->gameLevel;
      std::printf("level %d at %.2f s (top speed %.0f km/h)\n", level_, t,
                  level_ < static_cast<int>(run->levelSpeed.size()) ? run->levelSpeed[level_] : 0.0f);
    }
    if (car) {
      const float z = car->transform()->position().z;
      // A battery adds 33 at once; draining only ever lowers it.
      if (ZEP_PlayerHandler::totalEnergy > energy_ + 1) std::printf("pickup: Battery at z %.0f, %.2f s\n", z, t);
      if (car->boost > boosts_) std::printf("pickup: Boost at z %.0f, %.2f s\n", z, t);
      if (car->totalCoins > coins_) std::printf("pickup: %+.0f points at z %.0f, %.2f s\n", car->totalCoins - coins_, z, t);
      energy_ = ZEP_PlayerHandler::totalEnergy;
      boosts_ = car->boost;
      coins_ = car->totalCoins;
    }
    if (!ended_ && spawned_ && run->isGameover) {
      ended_ = true;
      const char* state = run->outOfFuelImg && run->outOfFuelImg->activeSelf()   ? "OutOfBattery"
                          : run->explosionImg && run->explosionImg->activeSelf() ? "Explosion"
                          : run->gameoverImg && run->gameoverImg->activeSelf()   ? "GameOver"
                                                                                  : "Win";
      std::printf("end: %s at %.2f s, score %d, best %d\n", state, t, run->roundScore,
                  eng::PlayerPrefs::GetInt("BestScore", 0));
    }
  }
  void Finish(const eng::Engine& engine) {
    Observe(engine);
    ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
    if (!run) return;
    if (!spawned_) std::printf("spawn: none\n");
    if (!ended_) std::printf("end: not reached (battery %.1f, level %d)\n", ZEP_PlayerHandler::totalEnergy, run->gameLevel);
  }

 private:
  bool spawned_ = false, ended_ = false;
  int level_ = 0;
  float energy_ = 0, coins_ = 0;
  int boosts_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The game"};
  std::string dataDir = defaultDataDir();
  std::string assetsDir;
  int scene = 0;
  long long frames = -1;
  double seconds = -1;
  bool headless = false;
  bool log = false;
  unsigned seed = 12345;
  std::string screenshot;
  cli.add_option("--data-dir", dataDir, "Persistent data folder (preferences, profile)");
  cli.add_option("--assets-dir", assetsDir, "Packaged data folder (assets/)");
  cli.add_option("--scene", scene, "Build index of the first scene")->check(CLI::Range(0, 3));
  cli.add_option("--frames", frames, "Stop after this many frames");
  cli.add_option("--seconds", seconds, "Stop after this much game time (seconds)");
  cli.add_flag("--headless", headless, "Run without a window, on a fixed 1/60 s frame");
  cli.add_option("--seed", seed, "Seed of the random source");
  cli.add_flag("--log", log, "Print the engine log");
  cli.add_option("--screenshot", screenshot, "Draw frame --frames (default 1) to this PNG file and exit");
  CLI11_PARSE(cli, argc, argv);

  if (assetsDir.empty()) assetsDir = defaultAssetsDir(argv[0]);
  eng::Debug::setEcho(log);

  // A window when there is a display and nobody asked for headless; otherwise (and for
  // screenshots) the deterministic 1/60 s clock.
  const bool windowed = !headless && screenshot.empty() && eng::DisplayAvailable();
  if (!headless && !windowed && screenshot.empty())
    std::fprintf(stderr, "game: no display; running headless\n");
  eng::EngineConfig config;
  if (!windowed) config.fixedFrameTime = 1.0f / 60.0f;
  config.seed = seed;
  config.dataPath = dataDir;
  config.assetsPath = assetsDir;

  try {
    eng::Engine engine(config);
    scenes::RegisterAll(engine);
    // Started straight on the gameplay scene no menu has written the control scheme: drive
    // with the automatic gas, as the scene is meant to be played headless.
    if (scene == scenes::kGameplaySceneIndex && !eng::PlayerPrefs::HasKey("ControllerType"))
      eng::PlayerPrefs::SetString("ControllerType", "Auto");
    if (!engine.LoadSceneNow(scene)) return 2;
    if (!screenshot.empty()) {
      const bool ok = eng::RenderScreenshot(engine, frames > 0 ? static_cast<int>(frames) : 1, screenshot);
      std::printf("game: %s %s\n", ok ? "wrote" : "could not write", screenshot.c_str());
      return ok ? 0 : 1;
    }
    if (windowed) {
      eng::WindowOptions window;
      window.maxFrames = frames;
      window.maxSeconds = seconds;
      if (eng::RunWindowed(engine, window)) return 0;
      std::fprintf(stderr, "game: no window could be opened; running headless\n");
    }
    if (frames < 0 && seconds < 0) frames = 600;  // ten seconds unless told otherwise
    RunSummary summary;
    int pump = engine.AddPump([&] { summary.Observe(engine); });
    engine.Run(frames, seconds);
    engine.RemovePump(pump);
    summary.Finish(engine);
    std::printf("game: ran %lld frames (%.2f s of game time) in scene %d\n", engine.frameCount(),
                engine.time(), engine.activeScene().buildIndex);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
  return 0;
}

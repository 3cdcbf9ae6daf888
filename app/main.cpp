// The game program: parses the command line, makes the data folder, starts the engine on the
// asked scene and runs the loop, in a window when there is a display, headless otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/LocalRoomService.h"
#include "app/LocalServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/engine/PlayerPrefs.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_PlayerHandler.h"
#include "scenes/Autopilot.h"
#include "scenes/GameplayScene.h"
#include "scenes/RunSummary.h"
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
  std::string autopilot;
  cli.add_option("--autopilot", autopilot,
                 "Drive the gameplay scene headless towards a goal: survive, battery, wreck, wave or win");
  cli.add_option("--screenshot", screenshot, "Draw frame --frames (default 1) to this PNG file and exit");
  std::string backendUrl;
  cli.add_option("--backend-url", backendUrl,
                 "Address of a backend run elsewhere (http://host:port/); without it the backend runs inside the game");
  std::string roomUrl;
  app::AddRoomUrlOption(cli, roomUrl);
  CLI11_PARSE(cli, argc, argv);

  std::optional<scenes::Autopilot::Goal> goal;
  if (!autopilot.empty()) {
    goal = scenes::Autopilot::ParseGoal(autopilot);
    if (!goal) {
      std::fprintf(stderr, "game: unknown autopilot goal '%s' (survive, battery, wreck, wave or win)\n", autopilot.c_str());
      return 2;
    }
    if (scene != scenes::kGameplaySceneIndex) {
      std::fprintf(stderr, "game: the autopilot drives the gameplay scene (--scene %d)\n", scenes::kGameplaySceneIndex);
      return 2;
    }
    headless = true;  // the autopilot's runs are the deterministic headless ones
  }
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
    app::LocalServices services({backendUrl, dataDir});
    app::LocalRoomService room(roomUrl, services.backendUrl());
    eng::Engine engine(config);
    services.Attach(engine);
    room.Attach(engine);
    scenes::RegisterAll(engine);
    // Started straight on the gameplay scene no menu has written the control scheme: drive
    // with the automatic gas, as the scene is meant to be played headless. Nor has the charge
    // keeper given a first start its six play charges.
    if (scene == scenes::kGameplaySceneIndex) {
      if (!eng::PlayerPrefs::HasKey("ControllerType")) eng::PlayerPrefs::SetString("ControllerType", "Auto");
      if (!eng::PlayerPrefs::HasKey("LeftGames")) eng::PlayerPrefs::SetInt("LeftGames", 6);
    }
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
      // Only a window makes sound; the device opens on the first frame.
      auto& sound = engine.System<eng::AudioOutput>();
      if (eng::RunWindowed(engine, window)) return 0;
      sound.Close();  // a headless run stays silent
      std::fprintf(stderr, "game: no window could be opened; running headless\n");
    }
    // Ten seconds unless told otherwise; an autopilot run goes on until its end (at most
    // fifteen minutes).
    if (frames < 0 && seconds < 0) {
      if (goal) seconds = 900;
      else frames = 600;
    }
    scenes::RunSummary summary;
    std::optional<scenes::Autopilot> driver;
    if (goal) driver.emplace(*goal);
    int pump = engine.AddPump([&] {
      summary.Observe(engine);
      // Once the run has ended, one more second for its end sequence to show, then stop.
      if (driver && summary.ended() && engine.time() > summary.endTime() + 1) engine.RequestQuit();
    });
    if (driver) driver->Attach(engine);
    engine.Run(frames, seconds);
    if (driver) driver->Detach();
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

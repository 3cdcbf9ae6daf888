// The game program: parses the command line, makes the data folder, starts the engine on the
// asked scene and runs the loop (headless here; the window comes with the renderer).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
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
  cli.add_option("--data-dir", dataDir, "Persistent data folder (preferences, profile)");
  cli.add_option("--assets-dir", assetsDir, "Packaged data folder (assets/)");
  cli.add_option("--scene", scene, "Build index of the first scene")->check(CLI::Range(0, 3));
  cli.add_option("--frames", frames, "Stop after this many frames");
  cli.add_option("--seconds", seconds, "Stop after this much game time (seconds)");
  cli.add_flag("--headless", headless, "Run without a window, on a fixed 1/60 s frame");
  cli.add_option("--seed", seed, "Seed of the random source");
  cli.add_flag("--log", log, "Print the engine log");
  CLI11_PARSE(cli, argc, argv);

  if (assetsDir.empty()) assetsDir = defaultAssetsDir(argv[0]);
  eng::Debug::setEcho(log);

  // There is no window yet: every run is headless, on the deterministic clock.
  if (!headless) std::fprintf(stderr, "game: no renderer in this build; running headless\n");
  eng::EngineConfig config;
  config.fixedFrameTime = 1.0f / 60.0f;
  config.seed = seed;
  config.dataPath = dataDir;
  config.assetsPath = assetsDir;

  try {
    eng::Engine engine(config);
    scenes::RegisterAll(engine);
    if (!engine.LoadSceneNow(scene)) return 2;
    if (frames < 0 && seconds < 0) frames = 600;  // ten seconds unless told otherwise
    engine.Run(frames, seconds);
    std::printf("game: ran %lld frames (%.2f s of game time) in scene %d\n", engine.frameCount(),
                engine.time(), engine.activeScene().buildIndex);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The game program: parses the command line, makes the data folder, starts the engine on the
// asked scene and runs the loop, in a window when there is a display, headless otherwise.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/ButtonTapper.h"
#include "app/LocalRoomService.h"
#include "app/ShellWalk.h"
#include "online/lobby/HeadlessOnline.h"
#include "online/result/ResultPageManager.h"
#include "platform/engine/Input.h"
#include "app/LocalServices.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Route.h"
#include "platform/services/AdvertisingIdClient.h"
#include "platform/services/Ads.h"
#include "platform/services/GameServicesSwitch.h"
#include "platform/services/InstallReferrerClient.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Reachability.h"
#include "platform/text/Localization.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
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

// ---- stopping on SIGTERM and SIGINT ----
// The first signal asks the loop to stop at the end of its frame, so the engine closes as on a
// normal end and the preferences are saved; a second one kills as the default would.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int sig) { g_stopSignal = sig; }

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
// ---- end of stopping ----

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
  cli.add_option("--seconds", seconds,
                 "Stop after this many seconds of the game's unscaled clock (a pause does not stop it)");
  cli.add_flag("--headless", headless, "Run without a window, on a fixed 1/60 s frame");
  cli.add_option("--seed", seed, "Seed of the random source");
  cli.add_flag("--log", log, "Print the engine log (on standard error), even where a scene switches it off");
  std::string autopilot;
  cli.add_option("--autopilot", autopilot,
                 "Drive the gameplay scene headless towards a goal: survive, battery, wreck, wave or win "
                 "(from --scene 0: the whole loop through the intro, a guest sign-in and the main menu)");
  cli.add_option("--screenshot", screenshot, "Draw frame --frames (default 1) to this PNG file and exit");
  std::string backendUrl;
  cli.add_option("--backend-url", backendUrl,
                 "Address of a backend run elsewhere (http://host:port/); without it the backend runs inside the game");
  std::string devScene;
  cli.add_option("--dev-scene", devScene, "Open a developer scene by name instead of --scene (testsdk, showroom, arena)");
  // ---- the tester's switches: pacing, route, taps, offline ----
  std::string pace = "auto";
  cli.add_option("--pace", pace,
                 "Headless frame pacing: auto (wall clock only while a request or connection is open), "
                 "wall or fast")
      ->check(CLI::IsMember({"auto", "wall", "fast"}));
  bool route = false;
  cli.add_flag("--route", route, "Print one line per screen event (scene, menu, dialog, panel, toast, tap)");
  std::vector<std::string> tapSpecs;
  cli.add_option("--tap", tapSpecs,
                 "NAME@SECONDS: tap the active button NAME at that time of the unscaled clock (repeatable)")
      ->take_all();
  std::vector<std::string> typeSpecs;
  cli.add_option("--type", typeSpecs, "NAME=TEXT@SECONDS: type TEXT into the active text input NAME at that time")
      ->take_all();
  bool offline = false;
  cli.add_flag("--offline", offline, "The device reports no internet");
  std::string gameServices;
  cli.add_option("--game-services", gameServices,
                 "The game-services sign-in stand-in: ok, fail, noemail or nonetwork (default: no account)")
      ->check(CLI::IsMember({"ok", "fail", "noemail", "nonetwork"}));
  std::string pushToken;
  cli.add_option("--push-token", pushToken, "A push token the push service hands the game at start, as the phone's would");
  // The store's install referrer and the advertising id (read by the store flavour only).
  std::string installReferrer;
  cli.add_option("--install-referrer", installReferrer, "The install-referrer text the store's service gives");
  int installReferrerCode = 0;
  cli.add_option("--install-referrer-code", installReferrerCode,
                 "The store service's response code: 0 ok, 1 unavailable, 2 not supported, 3 developer error");
  std::string advertisingId;
  cli.add_option("--advertising-id", advertisingId,
                 "The device's advertising id, or 'fail' for a device without the advertising service");
  bool limitAdTracking = false;
  cli.add_flag("--limit-ad-tracking", limitAdTracking, "The user limits ad tracking");
  std::string adsMode;
  cli.add_option("--ads", adsMode,
                 "The ads service stand-in: fill (default), nofill, never (no answer), dismiss or noclose")
      ->check(CLI::IsMember({"fill", "nofill", "never", "dismiss", "noclose"}));
  float adsFillDelay = -1;
  cli.add_option("--ads-fill-delay", adsFillDelay, "Seconds the ads service takes to answer a cache request")
      ->check(CLI::Range(0.0, 600.0));
  // ---- end of the tester's switches ----
  // ---- online race ----
  bool online = false;
  std::string nickname;
  cli.add_flag("--online", online, "Start as an online race in scene 2, signed in as a guest (needs --nickname)");
  cli.add_option("--nickname", nickname, "The guest's nickname for --online (1 to 64 characters)");
  bool leaveResult = false;
  cli.add_flag("--leave-result", leaveResult, "With --online: press Escape one frame after the result page opens");
  // ---- end of online race ----
  std::string roomUrl;
  app::AddRoomUrlOption(cli, roomUrl);
  CLI11_PARSE(cli, argc, argv);
  // Scripts read the route and the run's lines while the game runs.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  CatchStopSignals();

  if (online) scene = scenes::kGameplaySceneIndex;  // the online race is scene 2
  std::optional<scenes::Autopilot::Goal> goal;
  if (!autopilot.empty()) {
    goal = scenes::Autopilot::ParseGoal(autopilot);
    if (!goal) {
      std::fprintf(stderr, "game: unknown autopilot goal '%s' (survive, battery, wreck, wave or win)\n", autopilot.c_str());
      return 2;
    }
    if (scene != scenes::kGameplaySceneIndex && scene != 0) {
      std::fprintf(stderr, "game: the autopilot drives the gameplay scene (--scene %d) or the whole loop (--scene 0)\n",
                   scenes::kGameplaySceneIndex);
      return 2;
    }
    headless = true;  // the autopilot's runs are the deterministic headless ones
  }
  if (assetsDir.empty()) assetsDir = defaultAssetsDir(argv[0]);
  eng::Debug::setEcho(log);
  // ---- the tester's switches ----
  std::vector<app::ButtonTapper::Tap> taps;
  for (const std::string& spec : tapSpecs) {
    auto tap = app::ButtonTapper::Parse(spec);
    if (!tap) {
      std::fprintf(stderr, "game: --tap wants NAME@SECONDS (got '%s')\n", spec.c_str());
      return 2;
    }
    taps.push_back(std::move(*tap));
  }
  for (const std::string& spec : typeSpecs) {
    auto typing = app::ButtonTapper::ParseTyping(spec);
    if (!typing) {
      std::fprintf(stderr, "game: --type wants NAME=TEXT@SECONDS (got '%s')\n", spec.c_str());
      return 2;
    }
    taps.push_back(std::move(*typing));
  }
  eng::Route::setEnabled(route);
  eng::Reachability::SetOffline(offline);
  // ---- end of the tester's switches ----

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
  config.pacing = pace == "wall" ? eng::Pacing::Wall : pace == "fast" ? eng::Pacing::Fast : eng::Pacing::Auto;

  try {
    app::LocalServices services({backendUrl, dataDir});
    app::LocalRoomService room(roomUrl, services.backendUrl());
    eng::Engine engine(config);
    services.Attach(engine);
    if (!gameServices.empty()) eng::GameServicesSwitch::Apply(engine.System<eng::GameServices>(), gameServices);
    {
      auto& referrer = engine.System<eng::InstallReferrerClient>();
      referrer.SetReferrer(installReferrer);
      referrer.SetResponseCode(installReferrerCode);
      auto& adId = engine.System<eng::AdvertisingIdClient>();
      if (advertisingId == "fail") adId.SetFails(true);
      else if (!advertisingId.empty()) adId.SetId(advertisingId);
      adId.SetLimitAdTracking(limitAdTracking);
      auto& ads = engine.System<eng::Ads>();
      if (!adsMode.empty()) ads.SetMode(adsMode);
      if (adsFillDelay >= 0) ads.fillDelay = adsFillDelay;
      ads.autoClose = !windowed;  // in a window the player closes the video
    }
    room.Attach(engine);
    scenes::RegisterAll(engine);
    // A developer scene asked by name replaces the build index.
    if (!devScene.empty()) {
      const auto index = scenes::DevSceneIndex(devScene);
      if (!index) {
        std::fprintf(stderr, "game: unknown developer scene '%s' (testsdk, showroom, arena)\n", devScene.c_str());
        return 2;
      }
      scene = *index;
    }
    // The texts in the player's language before the first label draws.
    eng::Localization::Instance().LoadAtStart(std::filesystem::path(assetsDir) / "localization",
                                              eng::PlayerPrefs::GetString("Language"));
    // Started straight on the gameplay scene (or driven by the autopilot) no menu has written
    // the control scheme: drive with the automatic gas, as the scene is meant to be played
    // headless. Nor has the charge keeper given a first start straight there its six charges.
    if (scene == scenes::kGameplaySceneIndex || goal) {
      if (!eng::PlayerPrefs::HasKey("ControllerType")) eng::PlayerPrefs::SetString("ControllerType", "Auto");
    }
    if (scene == scenes::kGameplaySceneIndex) {
      if (!eng::PlayerPrefs::HasKey("LeftGames")) eng::PlayerPrefs::SetInt("LeftGames", 6);
    }
    // ---- online race ----
    HeadlessOnline lobby;
    if (online) {
      std::string error;
      if (!HeadlessOnline::SignIn(engine, nickname, 10, error)) {
        std::fprintf(stderr, "game: --online: %s\n", error.c_str());
        return 2;
      }
    }
    // The result page's back key, pressed for the player the frame after the page opens and
    // let go on the next.
    long long pageSeenAt = -1;
    if (online && leaveResult)
      engine.AddPump([&engine, &pageSeenAt] {
        ResultPageManager* page = ResultPageManager::instance.get();
        const bool open = page && page->isActiveAndEnabled();
        if (open && pageSeenAt < 0) pageSeenAt = engine.frameCount();
        const bool press = pageSeenAt >= 0 && engine.frameCount() == pageSeenAt + 1;
        if (press || (pageSeenAt >= 0 && engine.frameCount() == pageSeenAt + 2)) eng::Input::SetKey(eng::KeyCode::Escape, press);
      });
    // ---- end of online race ----
    if (!engine.LoadSceneNow(scene)) return 2;
    // After the scene's services subscribed; the handlers hear it at the next frame.
    if (!pushToken.empty()) engine.System<eng::PushMessaging>().DeliverToken(pushToken);
    // The tester's taps, in a window as well as headless (gone before the engine).
    app::ButtonTapper tapper;
    for (auto& tap : taps) tapper.Add(std::move(tap));
    tapper.Attach(engine);
    // Headless, the online lobby is tapped through like the tester's taps; in a window the
    // player taps it.
    if (online && headless) lobby.Attach(engine, [&tapper](const std::string& name) { tapper.TapNow(name); });
    engine.AddPump([&engine] {
      if (g_stopSignal) engine.RequestQuit();
    });
    if (!screenshot.empty()) {
      // The picture shows the run the autopilot drives, up to the frame asked for.
      std::optional<scenes::Autopilot> pictured;
      if (goal) pictured.emplace(*goal).Attach(engine);
      const bool ok = eng::RenderScreenshot(engine, frames > 0 ? static_cast<int>(frames) : 1, screenshot);
      if (pictured) pictured->Detach();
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
      engine.System<eng::Ads>().autoClose = true;
      std::fprintf(stderr, "game: no window could be opened; running headless\n");
    }
    // Ten seconds unless told otherwise; an autopilot run goes on until its end (at most
    // fifteen minutes).
    if (frames < 0 && seconds < 0) {
      if (goal) seconds = 900;
      else frames = 600;
    }
    scenes::RunSummary summary;
    double settledAt = -1;
    std::optional<scenes::Autopilot> driver;
    if (goal) driver.emplace(*goal);
    // From the start scene the autopilot walks the whole loop and stops back in the main menu.
    std::optional<app::ShellWalk> walk;
    if (goal && scene == 0) walk.emplace();
    int pump = engine.AddPump([&] {
      summary.Observe(engine);
      // ---- online race ----
      // An online race is over once its result is recorded and the save has its answers:
      // one more real second, then stop.
      if (online) {
        if (ResultPageManager::racesRecorded > 0 && ResultPageManager::resultsShown > 0 &&
            ResultPageManager::saveSettled) {
          if (settledAt < 0) settledAt = engine.unscaledTime();
          if (engine.unscaledTime() > settledAt + 1) engine.RequestQuit();
        }
        return;
      }
      // ---- end of online race ----
      if (walk) {
        if (walk->done() && engine.unscaledTime() > walk->doneAt() + 1) engine.RequestQuit();
        return;
      }
      // Once the run has ended, one more second for its end sequence to show, then stop.
      if (driver && summary.ended() && engine.time() > summary.endTime() + 1) engine.RequestQuit();
    });
    if (driver) driver->Attach(engine);
    if (walk) walk->Attach(engine, seed, [&] { summary.Finish(engine); });
    engine.Run(frames, seconds);
    if (walk) walk->Detach();
    if (driver) driver->Detach();
    engine.RemovePump(pump);
    summary.Finish(engine);
    std::printf("game: ran %lld frames (%.2f s of game time) in scene %d\n", engine.frameCount(),
                engine.time(), engine.activeScene().buildIndex);
    if (g_stopSignal) std::printf("game: stopped by %s\n", g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
  return 0;
}

// A five-minute bot race (five minutes on the unscaled clock), headless on the fixed 1/60 s
// frame, beside the solo run of bench_run_simulation. A lone player joins a room of a room
// server on loopback (with a backend for the sign-in), so the room plugin starts a bot race;
// from the start the game runs as fast as the machine allows, driven by the autopilot (goal:
// survive) and kept alive as the solo run is (battery, health, the wave's catch). Reports the
// real-time factor, heap allocations per frame after the first ten seconds, the objects at the
// end, the peak memory of the process, how far the bot got and whether the race ended early
// (a bot race can also end by the bot's own loss at a wave level).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "bench/support/Figures.h"
#include "bench/support/KeptAliveRun.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeClient.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_Properties.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/car/ZEP_PlayerVehicles.h"
#include "scenes/GameplayScene.h"
#include "scenes/SceneRegistry.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/RoomServer.h"
#include "shell/MainMenuController.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"

using namespace eng;

namespace {

constexpr double kRunSeconds = 300;  // on the unscaled clock, from the race's start
constexpr double kWarmSeconds = 10;  // allocations are counted from here on

std::string SourceDir() {
  if (const char* s = std::getenv("GAME_SOURCE_DIR")) return s;
  for (auto p = std::filesystem::current_path(); !p.empty() && p != p.parent_path(); p = p.parent_path())
    if (std::filesystem::exists(p / "assets")) return p.string();
  return ".";
}

void BM_FiveMinuteBotRace(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("bench-bot-race-" + std::to_string(::getpid()));
  benchsupport::KeptAliveFigures figures;
  double botZ = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    ZEP_Properties::ForgetCached();
    ZEP_PlayerVehicles::ForgetCached();
    srv::BackendServer backend;
    backend.Start("127.0.0.1", 0);
    srv::RoomServerOptions options;
    options.backendUrl = backend.baseUrl();
    options.endlessMode.countdownSeconds = 1;
    srv::RoomServer server(options);
    RealtimeClient::ServerAddress = "127.0.0.1:" + std::to_string(server.Start("127.0.0.1", 0));
    auto me = backend.database().GuestSignIn("bench-bot-device", "rider", "");
    KelvraSDK::UserModel user;
    user.Id = static_cast<int>(me->account.id);
    Profile::Instance().User = user;
    RealtimeClient::Default().SetAuthToken(me->secretKey);
    UserDataInit::playerNickName = "rider";
    MainMenuController::isOnline = true;
    {
      EngineConfig config;
      config.fixedFrameTime = 1.0f / 60.0f;
      config.seed = 12345;
      config.dataPath = dataDir.string();
      config.assetsPath = SourceDir() + "/assets";
      Engine engine(config);
      scenes::RegisterAll(engine);
      PlayerPrefs::SetString("ControllerType", "Auto");
      if (!engine.LoadSceneNow(scenes::kGameplaySceneIndex)) {
        state.SkipWithError("the gameplay scene did not load");
        break;
      }
      // The lobby at the wall clock's pace, until the plugin has started the bot race.
      ServerHandler* room = ServerHandler::instance.get();
      bool pressed = false;
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (!(room->botMode && room->gameStarted) && std::chrono::steady_clock::now() < giveUp) {
        if (!pressed && RealtimeClient::Default().state() == ClientState::JoinedLobby) {
          pressed = true;
          room->joinRoom();
        }
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      if (!room->botMode || !room->gameStarted) {
        state.SkipWithError("no bot race started");
        break;
      }
      Ref<GameObject> bot = room->bot;
      benchsupport::DriveKeptAlive(engine, kRunSeconds, kWarmSeconds, figures,
                                   [] { return ServerHandler::instance && ServerHandler::instance->fromBot; });
      if (bot) botZ = bot->transform()->position().z;
      RealtimeClient::Default().Disconnect();
    }
    server.Stop();
    backend.Stop();
    Profile::Forget();
    MainMenuController::isOnline = false;
  }
  std::filesystem::remove_all(dataDir);
  figures.Report(state);
  state.counters["bot_z_at_end"] = botZ;
  state.counters["races_ended_early"] = figures.ended;
}

BENCHMARK(BM_FiveMinuteBotRace)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCH_MAIN_WITH_FIGURES()

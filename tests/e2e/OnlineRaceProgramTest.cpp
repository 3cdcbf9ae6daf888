#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/RoomServer.h"
#include "support/Slowness.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Two `game --online` programs against a backend and a room server on loopback, each with its
// own data folder, as players on two phones.
class OnlineRaceProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("online-race-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    backend.Start("127.0.0.1", 0);
    srv::RoomServerOptions options;
    options.backendUrl = backend.baseUrl();
    // Long enough for the second program to reach the lobby before a lone player's bot race,
    // on a slow machine too.
    options.endlessMode.countdownSeconds = 3 * testsupport::Slowness();
    room = std::make_unique<srv::RoomServer>(options);
    room->Start("127.0.0.1", 0);
  }
  void TearDown() override {
    players[0].reset();
    players[1].reset();
    room->Stop();
    backend.Stop();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::unique_ptr<testsupport::GameProcess> Player(const std::string& name) {
    return std::make_unique<testsupport::GameProcess>(std::vector<std::string>{
        "--headless", "--online", "--nickname", name, "--backend-url", backend.baseUrl(), "--room-url", room->address(),
        "--data-dir", (folder / name).string(), "--autopilot=survive", "--seconds", std::to_string(40 * testsupport::Slowness()), "--route"});
  }

  fs::path folder;
  srv::BackendServer backend;
  std::unique_ptr<srv::RoomServer> room;
  std::unique_ptr<testsupport::GameProcess> players[2];
};

}  // namespace

TEST_F(OnlineRaceProgram, TwoPlayersTapThroughTheLobbyRaceAndSeeAKilledPlayerLeaveWithinThreeSeconds) {
  using testsupport::Scaled;
  players[0] = Player("p1");
  ASSERT_TRUE(players[0]->WaitForOutput("online: position 1", Scaled(std::chrono::seconds(15)))) << players[0]->output();
  players[1] = Player("p2");
  for (auto& p : players) {
    ASSERT_TRUE(p->WaitForOutput("tap: RunTab", Scaled(std::chrono::seconds(15)))) << p->output();
    ASSERT_TRUE(p->WaitForOutput("tap: Run\n", Scaled(std::chrono::seconds(5)))) << p->output();
    ASSERT_TRUE(p->WaitForOutput("online: start", Scaled(std::chrono::seconds(15)))) << p->output();
  }
  EXPECT_NE(players[1]->output().find("online: position 2"), std::string::npos) << players[1]->output();
  EXPECT_NE(players[0]->output().find("online: roster p1,p2"), std::string::npos) << players[0]->output();
  ASSERT_TRUE(players[0]->WaitForOutput("online: cars p2 z=", Scaled(std::chrono::seconds(10))));

  const auto killed = Clock::now();
  players[1]->Signal(SIGKILL);
  ASSERT_TRUE(players[0]->WaitForOutput("online: exit p2 (wrecked)", Scaled(std::chrono::seconds(6)))) << players[0]->output();
  // The room's silence limit (1.5 s) and the seat's time-to-live (1 s), with room for a busy
  // machine (more on a slow one).
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - killed).count(), 2.5 + 1.0 * testsupport::Slowness());
}

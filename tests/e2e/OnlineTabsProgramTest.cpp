#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "e2e/GameProcess.h"
#include "support/EngineFixture.h"

namespace {

using testsupport::GameProcess;

// The developer scene with the profile and leaderboard tabs, headless against the game's own
// backend: a countdown starts, the current board shows, and the toggle shows the other board.
TEST(OnlineTabsProgram, TheBoardAndCountdownShowAndTheToggleLoadsTheOtherEventsBoard) {
  const std::string dir = testsupport::FreshDataDir("onlinetabs");
  int status = -1;
  const std::string out = GameProcess::Run({"--dev-scene", "onlinetabs", "--headless", "--route", "--seconds", "6",
                                            "--tap", "LeaderboardToggle@3", "--data-dir", dir},
                                           &status);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("countdown: Ends in"), std::string::npos) << out;
  std::vector<std::string> keys;
  const std::regex board("leaderboard: (Ldr[12]) ");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), board); it != std::sregex_iterator(); ++it)
    keys.push_back((*it)[1]);
  ASSERT_EQ(keys.size(), 2u) << out;
  EXPECT_NE(keys[0], keys[1]);
}

}  // namespace

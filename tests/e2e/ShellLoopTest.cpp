// The loop a player lives in, through the real program: from the start scene the autopilot
// walks the intro, signs in as a guest, starts a solo run from the main menu and comes back;
// and the recharge panel's rewarded video with each answer of the ads stand-in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "platform/data/Json.h"
#include "support/EngineFixture.h"

using testsupport::GameProcess;

namespace {

// Each test starts the game as a child process and judges it by its text output and by the
// prefs.json it leaves in the data folder. The folder is the only state that passes between the
// test and the program, so a test seeds it before Run and reads it after Run has returned.
class ShellLoop : public ::testing::Test {
 public:
  void SetUp() override { dataDir_ = testsupport::FreshDataDir("shellloop"); }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }
  // The exit status is checked in two steps so that a game ended by a signal fails as well as one
  // that returns non-zero. It is an EXPECT because gtest's ASSERT macros need a void function.
  std::string Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--route", "--data-dir", dataDir_});
    int status = 0;
    std::string out = GameProcess::Run(args, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
  }
  // Text that does not parse gives an empty object, so the failure shows up at the caller's key
  // lookup.
  eng::Json Prefs() {
    std::ifstream in(dataDir_ + "/prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::ParseJson(text).value_or(eng::Json::object());
  }
  void WritePrefs(const std::string& json) {
    // An output stream creates the file but not its folder.
    std::filesystem::create_directories(dataDir_);
    std::ofstream(dataDir_ + "/prefs.json") << json;
  }
  std::string dataDir_;
};

// Where each fragment first appears after the previous one; npos when one is missing.
std::size_t InOrder(const std::string& text, const std::vector<std::string>& fragments) {
  std::size_t at = 0;
  for (const auto& f : fragments) {
    at = text.find(f, at);
    if (at == std::string::npos) return at;
    // Stepping past the match makes a repeated fragment need its own appearance: "scene 0 (Start)"
    // has to come once before the intro and once after it.
    at += f.size();
  }
  return at;
}

TEST_F(ShellLoop, TheAutopilotPlaysTheWholeLoopFromTheStartSceneBackToTheMainMenu) {
  const std::string out = Run({"--scene", "0", "--autopilot=wreck"});
  EXPECT_NE(InOrder(out, {"scene 0 (Start)", "scene 3 (Intro)", "scene 0 (Start)", "tap: GuestLogin",
                          "scene 1 (NewMenu)", "best score: 0", "tap: AloneToSurvive", "scene 2 (Gameplay)",
                          "summary: end GameOver", "tap: MainMenuButton", "scene 1 (NewMenu)"}),
            std::string::npos)
      << out;
  eng::Json prefs = Prefs();
  EXPECT_EQ(prefs["LeftGames"]["value"].get<int>(), 5);
  EXPECT_TRUE(prefs.contains("LastChestOpen"));
  const int best = prefs["BestScore"]["value"].get<int>();
  // The stored best score must also have been shown on a menu. The first visit printed 0, so any
  // higher figure has to come from a later line.
  EXPECT_NE(out.rfind("best score: " + std::to_string(best)), std::string::npos) << out;
}

TEST_F(ShellLoop, WithoutAChargeTheRechargeTradesAVideoForOneAndEveryOtherAnswerLeavesAToast) {
  struct Case {
    const char* ads;
    int charges;
  } cases[] = {{"fill", 1}, {"nofill", 0}, {"dismiss", 0}, {"never", 0}};
  for (const auto& c : cases) {
    // gtest calls SetUp once per test, not per case. Calling it here gives each answer a fresh
    // folder, so the charge won by "fill" cannot reach "nofill".
    SetUp();
    WritePrefs(R"({"LeftGames": {"type": "int", "value": 0}})");
    // The last tap, at 28 s, leaves 2 s of the 30 s run for the answer.
    const std::string out = Run({"--scene", "1", "--ads=" + std::string(c.ads), "--ads-fill-delay", "0.5", "--seconds",
                                 "30", "--tap", "AloneToSurvive@1", "--tap", "RechargePanel@2", "--tap",
                                 "Recharge@28"});
    EXPECT_NE(out.find("panel: RechargePanel"), std::string::npos) << c.ads;
    EXPECT_EQ(out.find("scene 2"), std::string::npos) << c.ads;
    EXPECT_EQ(Prefs()["LeftGames"]["value"].get<int>(), c.charges) << c.ads << out;
    if (c.charges) EXPECT_NE(out.find("ad: rewarded shown"), std::string::npos) << out;
    else EXPECT_NE(out.find("toast: "), std::string::npos) << c.ads << out;
    TearDown();
  }
}

}  // namespace

// The version check through the real program: the first cold start's intro, an update or a
// ban published by the backend, and the starts without internet.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "GameProcess.h"
#include "platform/data/Json.h"
#include "servers/backend/BackendDatabase.h"
#include "servers/backend/BackendServer.h"
#include "support/EngineFixture.h"

using testsupport::GameProcess;

namespace {

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

// Gives each test its own data folder and deletes it afterwards. The runs within one test share
// that folder, which is how an account made by SignIn() is still there when the next process
// starts.
class VersionRoute : public ::testing::Test {
 public:
  void SetUp() override { dataDir_ = testsupport::FreshDataDir("versionroute"); }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  // Runs the game to its end and returns what it printed. The common arguments come first and the
  // test's own follow. A crash or a non-zero exit marks the test as failed, but the output is
  // still returned, so the caller's checks go on.
  std::string Run(std::vector<std::string> extra, const std::string& seconds) {
    std::vector<std::string> args = {"--scene", "0", "--headless", "--route", "--seconds", seconds, "--data-dir", dataDir_};
    args.insert(args.end(), extra.begin(), extra.end());
    int status = 0;
    std::string out = GameProcess::Run(args, &status);
    // The exit code means something only after a normal exit, so WIFEXITED has to be asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
  }
  // Reads a preference from the file the finished process left behind. A missing file, text that
  // is not JSON and an absent key all give 0, so an expected 0 would not prove that the key was
  // written.
  int PrefInt(const std::string& key) {
    std::ifstream in(dataDir_ + "/prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::Json p = eng::ParseJson(text).value_or(eng::Json::object());
    return p.contains(key) ? p[key]["value"].get<int>() : 0;
  }
  // A guest account in the data folder, through the intro and the login menu.
  void SignIn() {
    // Each tap is a button name and the second at which it is pressed. Four Next presses lead
    // through the intro, and the guest login follows one second after the last.
    const std::string out = Run({"--tap", "Next@1", "--tap", "Next@4", "--tap", "Next@7", "--tap", "Next@10", "--tap",
                                 "GuestLogin@11"},
                                "15");
    // A failed assertion leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(Has(out, "scene 1 (NewMenu)")) << out;
  }
  // The data folder's backend with a published version record, served at its own address.
  std::unique_ptr<srv::BackendServer> Serve(float head, std::string ban = "") {
    srv::BackendServerOptions options;
    options.databasePath = dataDir_ + "/backend.db";
    options.versionData.HeadVersion = head;
    options.versionData.BanMessage = std::move(ban);
    auto server = std::make_unique<srv::BackendServer>(options);
    // Port 0 lets the system pick a free port, so baseUrl() is to be read only after the start.
    server->Start("127.0.0.1", 0);
    return server;
  }
  std::string dataDir_;
};

TEST_F(VersionRoute, AFirstColdStartShowsTheIntroThenTheLoginAndFillsThePlayCharges) {
  const std::string out = Run({"--log", "--tap", "Next@3", "--tap", "Next@6", "--tap", "Next@9", "--tap", "Next@12"}, "16");
  const auto intro = out.find("scene 3 (Intro)");
  ASSERT_NE(intro, std::string::npos) << out;
  // Each search starts where the previous one matched, so the checks prove the order intro, start
  // scene, login menu and not just that all three appear.
  const auto back = out.find("scene 0 (Start)", intro);
  ASSERT_NE(back, std::string::npos) << out;
  EXPECT_NE(out.find("menu LoginMenu opened", back), std::string::npos) << out;
  EXPECT_EQ(PrefInt("LeftGames"), 6);
  int versionAsks = 0;
  // Looks at each request line by itself, from the match to the line's end, and counts those that
  // ask for the version file. The start scene comes up again after the intro, yet one request is
  // expected for the whole run.
  for (auto at = out.find("Asked url="); at != std::string::npos; at = out.find("Asked url=", at + 1))
    if (out.substr(at, out.find('\n', at) - at).find("InGameData.zip") != std::string::npos) ++versionAsks;
  EXPECT_EQ(versionAsks, 1) << out;
  std::ifstream analytics(dataDir_ + "/analytics.jsonl");
  std::string events((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
  // The whole file is compared, so a second event or a repeated login would fail here.
  EXPECT_EQ(events, "{\"event\":\"login\"}\n");
}

TEST_F(VersionRoute, APushTokenReachesTheBackendOnceAndNoLogOrFileOfTheGameHoldsIt) {
  SignIn();
  const std::string out = Run({"--log", "--push-token", "tok-123"}, "4");
  EXPECT_TRUE(Has(out, "scene 1 (NewMenu)")) << out;
  EXPECT_FALSE(Has(out, "tok-123")) << out;
  {
    eng::Json prefs;
    std::ifstream in(dataDir_ + "/prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    prefs = eng::ParseJson(text).value_or(eng::Json::object());
    // The account id comes from the game's own preferences, and the token is then looked up in the
    // backend's database under that id.
    const std::int64_t account = prefs["kelvra_current_user_id"]["value"].get<std::int64_t>();
    srv::BackendDatabase db(dataDir_ + "/backend.db");
    std::optional<std::string> stored;
    ASSERT_TRUE(db.ReadPushToken(account, stored));
    EXPECT_EQ(stored, "tok-123");
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir_)) {
    // Names that begin with backend.db are passed over, because the backend is the one place where
    // the token belongs. Everything else in the folder is searched byte by byte.
    if (!entry.is_regular_file() || entry.path().filename().string().rfind("backend.db", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(Has(bytes, "tok-123")) << entry.path();
  }
}

TEST_F(VersionRoute, ARequestRefusedByAClosedPortPrintsTheFailureReportLine) {
  // The version request fails at once; its report line names address, delay and method.
  const std::string out = Run({"--log", "--backend-url", "http://127.0.0.1:1/"}, "2");
  // The expected text stops at "Delay:" because the measured time differs from run to run.
  EXPECT_TRUE(Has(out, "<color=#FF5733>Http Request Failed: http://127.0.0.1:1/InGameData.zip | Delay:")) << out;
  EXPECT_TRUE(Has(out, "panel: connection error")) << out;
}

TEST_F(VersionRoute, APublishedHigherVersionAsksForTheUpdateAndItsButtonOpensTheStorePage) {
  SignIn();
  // Signing in comes first, with no backend address given. Only then is the database in the same
  // folder served, with a head version of 99 to stand above the game's own.
  auto server = Serve(99);
  const std::string out = Run({"--backend-url", server->baseUrl(), "--tap", "Update@4"}, "5");
  EXPECT_TRUE(Has(out, "dialog: update")) << out;
  EXPECT_TRUE(Has(out, "intent: ACTION_VIEW bazaar://details?id=com.morvel.vadeziraru (com.farsitel.bazaar)")) << out;
  // The run must stop at the dialog; reaching the main menu would print this scene line.
  EXPECT_FALSE(Has(out, "scene 1")) << out;
  server->Stop();
}

TEST_F(VersionRoute, ABanShowsItsMessageAndWinsOverAnUpdate) {
  SignIn();
  // Both conditions are published at once, so the missing update dialog below shows which one
  // wins.
  auto server = Serve(99, "closed");
  const std::string out = Run({"--backend-url", server->baseUrl()}, "4");
  EXPECT_TRUE(Has(out, "message: closed")) << out;
  EXPECT_FALSE(Has(out, "dialog: update")) << out;
  EXPECT_FALSE(Has(out, "scene 1")) << out;
  server->Stop();
}

TEST_F(VersionRoute, WithoutInternetASignedInPlayerReachesTheMainMenuAndANewOneSeesTheConnectionPanelAgain) {
  const std::string fresh = Run({"--offline", "--tap", "CloseConnectionError@1"}, "4");
  // The panel is counted twice: once at the start and once more after the tap at second 1 has
  // closed it.
  EXPECT_EQ(Occurrences(fresh, "panel: connection error"), 2) << fresh;
  EXPECT_TRUE(Has(fresh, "[3.0")) << fresh;  // two seconds after the close

  SignIn();
  const std::string out = Run({"--offline", "--log"}, "4");
  EXPECT_TRUE(Has(out, "scene 1 (NewMenu)")) << out;
  EXPECT_FALSE(Has(out, "getparameters")) << out;
  // The run passes --log, as the cold start test does when it counts these lines, so their absence
  // shows that no request went out.
  EXPECT_FALSE(Has(out, "Asked url=")) << out;
}

}  // namespace

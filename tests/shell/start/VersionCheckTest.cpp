// The version check at start: what the published record does to the route, the answers it
// ignores, the records it refuses, and the ways it ends with something on the screen.
#include <gtest/gtest.h>

#include "backend/data/Zipper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Route.h"
#include "platform/services/Reachability.h"
#include "platform/services/StoreIntent.h"
#include "shell/start/CheckVersion.h"
#include "shell/start/StartSceneManager.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;

namespace {

// Collects the route lines in route_, where Saw and Count look for fragments. A check that
// something did not happen therefore covers the whole test, unless route_ is cleared on the way.
class VersionCheck : public testsupport::StartSceneTest {
 public:
  void SetUp() override {
    StartSceneTest::SetUp();
    RegisterIntro();
    StoreIntent::Clear();
    routeId_ = Route::AddListener([this](const std::string& line) { route_.push_back(line); });
  }
  void TearDown() override {
    // The listener captures this and goes first. The settings after it are static, so they are put
    // back to 10 and 2 seconds and online for the tests that follow.
    Route::RemoveListener(routeId_);
    Reachability::SetOffline(false);
    CheckVersion::RetrySeconds = 10;
    StartSceneManager::RecheckSeconds = 2;
    StoreIntent::Clear();
    StartSceneTest::TearDown();
  }
  // An empty scene is enough, since the tests check only that the intro is reached.
  void RegisterIntro() { engine().RegisterScene(3, "Intro", [] {}); }
  // Hides the base fixture's Restart, which is not virtual. RestartProgram still calls the base
  // one, so this does not call itself.
  void Restart() {
    RestartProgram();
    RegisterIntro();
  }
  // A guest account stored in the data folder, then a fresh program on it.
  void SignedInRestart() {
    // Needs a running server that can be reached, so going offline or changing the server comes
    // after this call.
    LoadStart();
    ASSERT_TRUE(SignInAsGuest());
    PlayerPrefs::Save();
    Restart();
  }
  // An empty ban text stands for no ban. Publish before LoadStart, so that the scene's download
  // finds the new record.
  void Publish(float head, std::string ban = "") {
    srv::VersionData v;
    v.HeadVersion = head;
    v.BanMessage = std::move(ban);
    server_->SetVersionData(v);
  }
  bool Saw(const std::string& fragment) const {
    for (const auto& line : route_)
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Counts lines, so a fragment that occurs twice in one line counts once.
  int Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : route_)
      if (line.find(fragment) != std::string::npos) ++n;
    return n;
  }
  bool Active(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  // Steps frames for `seconds` of real time.
  void Run(double seconds) { WaitFor([] { return false; }, seconds); }

  std::vector<std::string> route_;
  int routeId_ = 0;
};

TEST_F(VersionCheck, ASignedOutFirstStartGoesToTheIntro) {
  LoadStart();
  ASSERT_TRUE(WaitFor([&] { return Scene() == "Intro"; }));
  EXPECT_EQ(Count("scene 3 (Intro)"), 1);
}

TEST_F(VersionCheck, AHigherPublishedVersionShowsTheUpdateDialogAndItsButtonOpensTheStorePage) {
  SignedInRestart();
  Publish(99);
  LoadStart();
  ASSERT_TRUE(WaitFor([&] { return Saw("dialog: update"); }));
  // Goes on after the dialog to show that no scene change follows it later.
  Run(1.5);
  EXPECT_EQ(Scene(), "Start") << "the update comes first";
  EXPECT_FALSE(GameObject::Find(StartSceneManager::kCoverName));
  ASSERT_TRUE(Tap("Update"));
  ASSERT_EQ(StoreIntent::started().size(), 1u);
  EXPECT_TRUE(Saw("intent: ACTION_VIEW bazaar://details?id=com.morvel.vadeziraru (com.farsitel.bazaar)"));
}

TEST_F(VersionCheck, ABanShowsItsTextAndStopsEvenWithAHigherVersion) {
  SignedInRestart();
  // The version is above the program's as well, so either rule could apply. The ban must win and
  // the update dialog stay away.
  Publish(99, "closed");
  LoadStart();
  ASSERT_TRUE(WaitFor([&] { return Saw("message: closed"); }));
  Run(1.5);
  EXPECT_EQ(Scene(), "Start");
  EXPECT_FALSE(Saw("dialog: update"));
  EXPECT_TRUE(Active("MessagePage"));
  EXPECT_FALSE(GameObject::Find(StartSceneManager::kCoverName));
}

TEST_F(VersionCheck, AnEqualVersionAsksForNoUpdateAndTheSignedInPlayerReachesTheMainMenu) {
  SignedInRestart();
  // 1.1f is about 1.10000002, a little above the double 1.1. Were one side compared as a double,
  // the published version would seem higher and the dialog would open.
  Application::version = "1.1";
  Publish(1.1f);  // 1.1 has no exact float: both sides compare as the same single float
  LoadStart();
  EXPECT_TRUE(ReachesMainMenu());
  EXPECT_FALSE(Saw("dialog: update"));
  // The version is static, so it is set back for later tests.
  Application::version = "1.0";
}

TEST_F(VersionCheck, AVersionNameThatIsNotANumberAsksForNoUpdate) {
  struct Case {
    const char* name;
    std::optional<float> value;
  };
  // Digits with at most one dot between them give a number. A second dot, a suffix, an exponent, a
  // sign, a lone dot and an empty name give no value, so no comparison takes place.
  const Case cases[] = {{"1.0", 1.0f}, {"2", 2.0f}, {"1.25", 1.25f}, {"1.2.3", {}}, {"1.0-beta", {}},
                        {"", {}},      {".", {}},   {"1e5", {}},     {"-1", {}}};
  for (const auto& c : cases) EXPECT_EQ(CheckVersion::ParseVersion(c.name), c.value) << c.name;
}

TEST_F(VersionCheck, TheRecordComesOverHttpsFromAnyHostButLoopback) {
  EXPECT_EQ(CheckVersion::VersionFileAddress("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/InGameData.zip");
  EXPECT_EQ(CheckVersion::VersionFileAddress("http://localhost/"), "http://localhost/InGameData.zip");
  EXPECT_EQ(CheckVersion::VersionFileAddress("http://game.example/"), "https://game.example/InGameData.zip");
  // The whole host has to be the loopback address. This one merely begins with it, so it is moved
  // to https like any other.
  EXPECT_EQ(CheckVersion::VersionFileAddress("http://127.0.0.1.example/"),
            "https://127.0.0.1.example/InGameData.zip");
  EXPECT_EQ(CheckVersion::VersionFileAddress("https://game.example/"), "https://game.example/InGameData.zip");
}

TEST_F(VersionCheck, OnlyTheFirstAnswerOfADownloadRoutesAndBadRecordsCountAsFailedAnswers) {
  LoadStart();
  ASSERT_TRUE(WaitFor([&] { return Scene() == "Intro"; }));
  // The intro has been reached, so the first answer of this download is already used up.
  CheckVersion* version = CheckVersion::Instance();
  ASSERT_TRUE(version);
  Debug::setLogEnabled(true);
  LogCapture log;
  // Later answers of the same download, and answers of an older one, do nothing.
  version->CheckVersionResponse(version->download(), true, KelvraSDK::Zipper::ZipString("{}"), "", 200);
  version->CheckVersionResponse(version->download() - 1, true, KelvraSDK::Zipper::ZipString("{}"), "", 200);
  Frames(3);
  EXPECT_EQ(Count("scene 3 (Intro)"), 1);
  EXPECT_EQ(log.Count("a later answer of the version download is ignored"), 2);

  // Back in the start scene, each bad record is a failed answer: with internet the
  // connection panel shows.
  const std::string cases[] = {
      "not base64 at all",
      "AAAA",                                              // a length and nothing else
      "AAAAQA==",                                          // a length claiming 1 GiB
      KelvraSDK::Zipper::ZipString(R"({"HeadVersion":"2"})"),  // a string where a number goes
      KelvraSDK::Zipper::ZipString("[1, 2"),
  };
  for (const auto& data : cases) {
    // Cleared for each record, so that the panel line of the one before cannot satisfy the check.
    route_.clear();
    LoadStart();
    Frames(2);
    CheckVersion* v = CheckVersion::Instance();
    // Starts a new download and hands in its answer by hand. No frame is stepped in between, so
    // the server's own answer cannot come first.
    v->CheckVersionData();
    v->CheckVersionResponse(v->download(), true, data, "", 200);
    EXPECT_TRUE(Saw("panel: connection error")) << data;
    EXPECT_FALSE(Saw("scene 3")) << data;
    Frames(2);  // the cover's destroy runs before the next load
  }
}

TEST_F(VersionCheck, ASignedInPlayerWithoutInternetEntersTheMainMenuOnTheLocalProfileWithNoServerCall) {
  SignedInRestart();
  // Set after the sign-in, which needs the connection.
  Reachability::SetOffline(true);
  LogCapture log;
  LoadStart();
  Frames(1);  // the bootstrap switches the log by its developer flag
  Debug::setLogEnabled(true);
  ASSERT_TRUE(ReachesMainMenu());
  // Half a second more catches a request sent late, after the main menu is reached.
  Run(0.5);
  EXPECT_EQ(Requests(log, "/api/"), 0) << log.Joined();
  EXPECT_EQ(Requests(log, "InGameData"), 0);
  EXPECT_TRUE(Profile::Instance().Offline);
}

TEST_F(VersionCheck, ASignedOutPlayerWithoutInternetSeesTheConnectionPanelAgainAfterClosingIt) {
  Reachability::SetOffline(true);
  // Shortened from 2 seconds so that the second panel comes soon.
  StartSceneManager::RecheckSeconds = 0.3f;
  LoadStart();
  ASSERT_TRUE(WaitFor([&] { return Saw("panel: connection error"); }));
  EXPECT_FALSE(GameObject::Find(StartSceneManager::kCoverName));
  ASSERT_TRUE(Tap("CloseConnectionError"));
  EXPECT_FALSE(Active("connectionErrorPanel"));
  // Still offline, so the check after the close must bring the panel back. A count of 2 tells the
  // new panel from the first one.
  ASSERT_TRUE(WaitFor([&] { return Count("panel: connection error") == 2; }));
  EXPECT_TRUE(Active("connectionErrorPanel"));

  // With internet back, the close asks the server again and the route goes on.
  Reachability::SetOffline(false);
  ASSERT_TRUE(Tap("CloseConnectionError"));
  EXPECT_TRUE(WaitFor([&] { return Scene() == "Intro"; }));
}

TEST_F(VersionCheck, ADownloadWithNoAnswerAsksAgainAndRoutesOnceWhenTheServerAnswers) {
  // At half a second a try, the 1.8 seconds below leave room for about three. The test asks for
  // two, which leaves slack for a slow machine.
  CheckVersion::RetrySeconds = 0.5f;
  server_->SetNeverAnswer(true);
  LogCapture log;
  LoadStart();
  Frames(1);
  Debug::setLogEnabled(true);
  Run(1.8);
  EXPECT_GE(log.Count("getFileCallback 1"), 2);
  EXPECT_EQ(Scene(), "Start");
  // More than one download has been asked for by now. The first answer makes the route, and the
  // log must show at least one other being ignored.
  server_->SetNeverAnswer(false);
  ASSERT_TRUE(WaitFor([&] { return Scene() == "Intro"; }));
  Run(0.5);
  EXPECT_EQ(Count("scene 3 (Intro)"), 1);
  EXPECT_GE(log.Count("a later answer of the version download is ignored"), 1);
}

}  // namespace

// The backend kit's test screen, built as its developer scene builds it, driven against the
// local backend server running in the test.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/BackendTestSupport.h"
#include "devtools/testsdk/TestSdk.h"
#include "devtools/testsdk/TestSdkScene.h"
#include "platform/engine/PlayerPrefs.h"
#include "scenes/SceneRegistry.h"

using devtools::TestSdk;

namespace {

// Opens the backend kit's test screen and calls its button handlers directly, judging the outcome
// by log lines, kit state and the requests the local server recorded. OpenScreen() builds the
// scene and returns the static Manager, so opening it again moves on to a new screen while the kit
// keeps its sign-in. Backend calls finish later, so tests wait for a condition before reading the
// log. LinesFrom() cuts away what was logged before the action under test.
class TestSdkTest : public backendtest::KitTest {
 public:
  TestSdk& OpenScreen() {
    engine().BeginBuild();
    devtools::TestSdkScene::Build();
    // The reference returned below comes from Manager, so it is taken only after the build has
    // ended.
    engine().EndBuild();
    EXPECT_TRUE(TestSdk::Manager);
    return *TestSdk::Manager.get();
  }
  // The lines logged since `from`.
  std::vector<std::string> LinesFrom(const eng::LogCapture& log, std::size_t from) {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < log.lines().size(); ++i) lines.push_back(log.lines()[i].text);
    return lines;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(TestSdkTest, AGuestSignInLogsTrueAndTheIdButNeverTheToken) {
  eng::LogCapture log;
  TestSdk& screen = OpenScreen();
  EXPECT_TRUE(log.Contains("IsAuthenticated: False"));
  TestSdk::SetText(screen.GuestNickName, "Rider");
  const std::size_t from = log.lines().size();
  screen.Sub_GuestLogin();
  // Being signed in is not enough to go on: the log lines may still be missing, so the wait also
  // asks for the five that are read below.
  ASSERT_TRUE(WaitFor([&] { return kit().isAuthenticated() && LinesFrom(log, from).size() >= 5; }));

  const auto user = kit().getLocalProfileData();
  ASSERT_TRUE(user);
  auto lines = LinesFrom(log, from);
  auto start = std::find(lines.begin(), lines.end(), "True");
  ASSERT_NE(lines.end(), start) << log.Joined();
  // status; message; Nickname; Username; Id
  ASSERT_GE(lines.end() - start, 5);
  EXPECT_EQ("Rider", start[2]);
  EXPECT_EQ(std::to_string(user->Id), start[4]);

  const auto token = KelvraSDK::KelvraKit::ReadStoredToken();
  ASSERT_TRUE(token && !token->empty());
  // The whole log is searched, not just the lines after the sign-in, so the token may not appear
  // in any form of message.
  EXPECT_EQ(std::string::npos, log.Joined().find(*token));

  // The next screen sees the signed-in user.
  log.Clear();
  OpenScreen();
  EXPECT_TRUE(log.Contains("IsAuthenticated: True UserId:" + std::to_string(user->Id) + " | NickName:Rider"));
  EXPECT_TRUE(log.Contains("False"));  // "1.04" is an expired version
  EXPECT_EQ(std::string::npos, log.Joined().find(*token));
}

TEST_F(TestSdkTest, AnOperationTheBackendDoesNotOfferLogsFalseAndItsMessage) {
  TestSdk& screen = OpenScreen();
  eng::LogCapture log;
  screen.Sub_GetAllGood();
  ASSERT_TRUE(WaitFor([&] { return log.Contains("Operation not offered"); })) << log.Joined();
  const auto lines = LinesFrom(log, 0);
  auto status = std::find(lines.begin(), lines.end(), "False");
  ASSERT_NE(lines.end(), status) << log.Joined();
  // Makes sure a line follows the status before status[1] is read.
  ASSERT_NE(lines.end(), status + 1);
  EXPECT_NE(std::string::npos, status[1].find("Operation not offered: GET good/get")) << status[1];
}

TEST_F(TestSdkTest, IntegerFieldsThatAreNotWholeNumbersFailBeforeAnyRequest) {
  TestSdk& screen = OpenScreen();
  const std::size_t before = serverLog().size();
  // In turn: nothing at all, trailing letters, a fraction, a value too large for a 32-bit int, and
  // a leading space.
  for (const char* text : {"", "12a", "1.5", "99999999999", " 7"}) {
    TestSdk::SetText(screen.BlockUserId, text);
    EXPECT_THROW(screen.Sub_BlockUser(), std::invalid_argument) << text;
    TestSdk::SetText(screen.PurPriceCur, text);
    // A valid currency leaves the price as the field that has to cause the exception.
    TestSdk::SetText(screen.PurCurrency, "1");
    EXPECT_THROW(screen.Sub_SendInAppLog(), std::invalid_argument) << text;
  }
  TestSdk::SetText(screen.NewData, "{ not json");
  EXPECT_THROW(screen.Sub_UpdateOnlineCloudData(), std::invalid_argument);
  // Gives a wrongly queued request time to reach the server before the counts are compared.
  Frames(30);
  EXPECT_EQ(before, serverLog().size());
  // A leading minus is part of a whole number and is accepted.
  TestSdk::SetText(screen.BlockUserId, "-12");
  EXPECT_EQ(-12, TestSdk::Integer(screen.BlockUserId, "BlockUserId"));
}

TEST_F(TestSdkTest, ErasingThePreferencesSignsOutBeforeTheFirstLine) {
  bool done = false;
  kit().AnonymousLogin("Rider", [&](bool, const std::optional<KelvraSDK::UserModel>&, const std::string&, int) {
    done = true;
  }, "");
  // The sign-in has to be complete first, or there would be nothing for the erasing to undo.
  ASSERT_TRUE(WaitFor([&] { return done; }));
  ASSERT_TRUE(kit().isAuthenticated());

  eng::LogCapture log;
  engine().BeginBuild();
  auto* screen = eng::GameObject::Create("Screen")->AddComponent<TestSdk>();
  // Set before EndBuild(), so the flag is already in place when the screen starts up.
  screen->DeletePrefs = true;
  engine().EndBuild();
  ASSERT_GE(log.lines().size(), 3u);
  const auto lines = LinesFrom(log, 0);
  auto erased = std::find(lines.begin(), lines.end(), "Pref deleted");
  ASSERT_NE(lines.end(), erased);
  EXPECT_EQ("IsAuthenticated: False", erased[1]);
  EXPECT_EQ("False", erased[2]);
  EXPECT_FALSE(kit().isAuthenticated());
}

TEST_F(TestSdkTest, TheSidebarShowsOnePanelAtATime) {
  TestSdk& screen = OpenScreen();
  EXPECT_FALSE(screen.GoodPanel->activeSelf());
  screen.Side_Good();
  EXPECT_TRUE(screen.GoodPanel->activeSelf());
  // Opening another panel has to close the one already open, without a separate call.
  screen.Side_Event();
  EXPECT_FALSE(screen.GoodPanel->activeSelf());
  EXPECT_TRUE(screen.Event->activeSelf());
}

TEST_F(TestSdkTest, TheDeveloperSceneIsFoundByNameOutsideTheGameBuildIndices) {
  ASSERT_TRUE(scenes::DevSceneIndex("testsdk"));
  EXPECT_GT(*scenes::DevSceneIndex("testsdk"), 3);
  // An ordinary game scene is not in the developer list, so its lookup comes back empty.
  EXPECT_FALSE(scenes::DevSceneIndex("Start"));
  // Scenes are loaded by index, so they have to be registered before LoadSceneNow() can find this
  // one.
  scenes::RegisterAll(engine());
  eng::LogCapture log;
  ASSERT_TRUE(engine().LoadSceneNow(*scenes::DevSceneIndex("testsdk")));
  Frames(2);
  EXPECT_TRUE(log.Contains("IsAuthenticated: False"));
  EXPECT_TRUE(TestSdk::Manager);
}

}  // namespace

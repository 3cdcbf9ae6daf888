// The start screen's nickname change: what is sent, what is refused, and that the name and
// the change count are kept only when the server took the name.
#include <gtest/gtest.h>

#include "platform/engine/Route.h"
#include "shell/UserDataInit.h"
#include "shell/start/StartSceneManager.h"
#include "shell/support/StartSceneFixture.h"

using namespace eng;

namespace {

// Adds a count of "message: " route lines to the start scene fixture. The tests read that count as
// the number of refusals shown, so it is not reset between steps of one test.
class NicknameChange : public testsupport::StartSceneTest {
 public:
  void SetUp() override {
    StartSceneTest::SetUp();
    // The listener captures this, so it has to be removed before the fixture goes. rfind with
    // position 0 matches the prefix at the start of the line and nowhere else.
    routeId_ = Route::AddListener([this](const std::string& line) {
      if (line.rfind("message: ", 0) == 0) ++messages_;
    });
  }
  void TearDown() override {
    Route::RemoveListener(routeId_);
    StartSceneTest::TearDown();
  }
  StartSceneManager* Screen() { return StartSceneManager::Instance(); }
  // Signed in with a built profile, still in the start scene.
  void Ready() {
    LoadStart();
    Frames(30);
    // A failed ASSERT leaves this helper but not the test that called it, so the test body still
    // runs on after it.
    ASSERT_TRUE(SignInAsGuest());
    bool done = false, ok = false;
    Profile::Instance().Build([&](bool result) {
      done = true;
      ok = result;
    });
    ASSERT_TRUE(WaitFor([&] { return done; }));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Screen());
  }
  // Types and sends a name; true when the answer came.
  bool Change(const std::string& typed, double seconds = 10) {
    // True means no more than that nothing is pending. A name refused on the spot also gives true,
    // at the first check, so callers must look at the stored name, the counter or messages_.
    Screen()->changeNameField->setText(typed);
    Screen()->ChangeName();
    return WaitFor([&] { return !Screen()->nicknamePending(); }, seconds);
  }
  // Reads through Offline, so a profile has to be built before this is called.
  int Counter() { return Profile::Instance().Offline->NickNameCounter->LocalValue; }
  std::string Stored() { return Profile::Instance().Offline->PlayerNickName->LocalValue.value_or(""); }

  int messages_ = 0;
  int routeId_ = 0;
};

TEST_F(NicknameChange, TheNameIsCleanedBeforeItIsSentAndKeptOnceTheServerTookIt) {
  Ready();
  struct Case {
    std::string typed;
    std::string kept;
  };
  // The second literal is split after each hex escape because B and C are hex digits themselves
  // and would be read into the escape. The third is 200 characters long, to be cut at the limit.
  const Case cases[] = {
      {"  Racer  ", "Racer"},
      {"A\x01" "B\x7f" "C\n", "ABC"},
      {std::string(200, 'z'), std::string(StartSceneManager::kMaxNicknameCharacters, 'z')},
  };
  // One profile lives through the whole loop, so the counter reads 1, 2 and 3.
  int expected = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(Change(c.typed));
    EXPECT_EQ(Stored(), c.kept);
    EXPECT_EQ(Profile::Instance().User->Nickname, c.kept);
    EXPECT_EQ(Counter(), ++expected);
  }
  EXPECT_EQ(messages_, 0);
  // The fourth change sends nothing.
  ASSERT_TRUE(Change("Fourth"));
  // Three accepted names use up the changes, so the third name stays and the counter stops at 3.
  EXPECT_EQ(Stored(), cases[2].kept);
  EXPECT_EQ(Counter(), 3);
}

TEST_F(NicknameChange, ABlankNameOrAMissingProfileIsRefusedWithAMessageAndNothingCounts) {
  LoadStart();
  Frames(30);
  ASSERT_TRUE(Screen());
  Screen()->ChangeName();  // before any profile exists
  EXPECT_EQ(messages_, 1);

  Ready();
  // The last string is control characters alone and is empty after cleaning. Three refusals on top
  // of the earlier one bring messages_ from 1 to 4.
  for (const char* blank : {"", "    ", "\x01\x02"}) ASSERT_TRUE(Change(blank));
  EXPECT_EQ(messages_, 4);
  EXPECT_EQ(Counter(), 0);
}

TEST_F(NicknameChange, ANameTheServerRefusedIsNeitherStoredNorCounted) {
  Ready();
  const std::string before = Stored();
  // Stopped after Ready, since signing in and building the profile need a server that answers.
  StopServer();
  ASSERT_TRUE(Change("Unreached", 40));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Counter(), 0);
  EXPECT_EQ(messages_, 1);
}

TEST_F(NicknameChange, TheCleaningKeepsWholeCharactersAndMarkupAsText) {
  EXPECT_EQ(StartSceneManager::CleanNickname("<b>x</b>"), "<b>x</b>");
  EXPECT_EQ(StartSceneManager::CleanNickname("\xD8\xB9\xD9\x84\xDB\x8C"), "\xD8\xB9\xD9\x84\xDB\x8C");
  EXPECT_EQ(StartSceneManager::CleanNickname("a\xC2\x85" "b"), "ab");  // a C1 control
  EXPECT_EQ(StartSceneManager::CleanNickname("a\xBF" "b"), "ab");      // a stray byte
  std::string persian;
  // 100 characters of two bytes each make 200 bytes. A result of twice the limit in bytes shows
  // that the cut counts characters and does not split one.
  for (int i = 0; i < 100; ++i) persian += "\xD8\xB9";
  EXPECT_EQ(StartSceneManager::CleanNickname(persian)->size(), 2 * StartSceneManager::kMaxNicknameCharacters);
  EXPECT_EQ(StartSceneManager::CleanNickname(" \t "), std::nullopt);
}

}  // namespace

/*
 * Runs the leaderboard tab and its event countdown against an in-process server whose time the
 * tests set. A test signs in a guest, puts scores straight into the server's database, builds the
 * tab and then waits, because the rows arrive some frames after they are asked for. What the
 * player would see is read back from the text components. The chosen board, the nickname and the
 * tab hooks are static, so they are reset after every test. The wording of the countdown is
 * checked on its own, without a scene.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>

#include "platform/text/Localization.h"
#include "platform/ui/canvas/Text.h"
#include "scenes/templates/LeaderboardTab.h"
#include "scenes/templates/UiParts.h"
#include "shell/UserDataInit.h"
#include "shell/leaderboard/EventTime.h"
#include "shell/leaderboard/LeaderboardTabSeam.h"
#include "shell/leaderboard/LeaderboradItem.h"
#include "shell/start/CheckVersion.h"
#include "shell/support/ShellFixture.h"

using namespace eng;
using Type = ChangeLeaderboard::LeaderboardType;

namespace {

constexpr std::int64_t kEvent = LeaderBoardRoot::kEventSeconds;

// The leaderboard tab in a canvas, against the in-process backend whose clock the test sets.
class LeaderboardTab : public testsupport::ShellTest {
 public:
  void SetUp() override {
    // The hook reads the value on every call, so a test moves the server's time simply by
    // assigning to now, even while the server is running.
    serverClock = [this] { return now.load(); };
    ShellTest::SetUp();
    // Takes the sources' folder from the environment, or the working directory if that is unset;
    // the check is needed because a std::string must not be built from a null pointer.
    Localization::Instance().LoadFolder(std::string(std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".") +
                                        "/assets/localization");
  }
  void TearDown() override {
    // The tests' hooks capture their local variables by reference, so a hook left in place would
    // point at a dead stack frame.
    LeaderboardTabSeam::openLeaderboardTab = nullptr;
    LeaderboardTabSeam::leaderboardTabOpen = nullptr;
    UserDataInit::playerNickName.clear();
    ChangeLeaderboard::type = Type::currentEvent;
    Localization::Reset();
    ShellTest::TearDown();
  }

  LeaderBoardRoot* BuildTab() {
    // The canvas and the tab are created between BeginBuild and EndBuild, and the frame after that
    // lets the new components start before a test uses the board.
    engine().BeginBuild();
    GameObject* canvas = GameObject::Create("Canvas");
    scenes::MakeOverlayCanvas(canvas, 0);
    LeaderBoardRoot* board = scenes::BuildLeaderboardTab(*canvas);
    engine().EndBuild();
    Frames(1);
    return board;
  }
  // A player of the board: an account of its own with `points` in `event`.
  void Rival(const std::string& nickname, std::int64_t event, std::int64_t points) {
    auto signIn = server_->database().GuestSignIn("device-" + nickname, nickname, "");
    ASSERT_TRUE(signIn);
    ASSERT_TRUE(server_->database().PostPoints(signIn->account.id, event, ++trace_, points, now.load()));
  }
  // The rows that stay once this frame's destroys are done.
  std::vector<LeaderboradItem*> Rows(LeaderBoardRoot* board) {
    std::vector<LeaderboradItem*> rows;
    // Children without the item component, such as other parts of the layout, are passed over.
    for (Transform* t : board->leaderBoardRoot->transform()->children())
      if (auto* item = t->gameObject()->GetComponent<LeaderboradItem>()) rows.push_back(item);
    return rows;
  }
  static std::string TextOf(const Ref<GameObject>& go) { return go->GetComponent<Text>()->text(); }
  std::string ToggleLabel(LeaderBoardRoot* board) {
    // The argument includes inactive children, so the label can be read even while the button is
    // hidden.
    return board->textBtn->GetComponentInChildren<Text>(true)->text();
  }

  std::atomic<std::int64_t> now{CheckVersion::startEvent + kEvent + 5 * 86400};  // event 2, day 5
  // Raised before each post, so that no two scores carry the same trace number and none can be
  // taken for a repeat of an earlier one.
  std::int64_t trace_ = 0;
};

TEST_F(LeaderboardTab, ShowsTheCurrentEventsRowsInRankOrderWithTheCrownAndThePlayersOwnLine) {
  MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  UserDataInit::playerNickName = "Me";
  Rival("Alice", 2, 300);
  Rival("Bob", 2, 200);
  Rival("Carol", 2, 100);
  // With 150 points the player comes between Bob's 200 and Carol's 100, which is the rank 3
  // checked below.
  ASSERT_TRUE(server_->database().PostPoints(AccountId(), 2, ++trace_, 150, now.load()));
  Rival("Dave", 1, 999);  // the closed event's board

  LeaderBoardRoot* board = BuildTab();
  board->GetLeaderboard(Type::currentEvent);
  ASSERT_TRUE(WaitFor([&] { return Rows(board).size() == 4; }));
  Frames(1);
  const std::vector<LeaderboradItem*> rows = Rows(board);
  // Rows carry the server's nicknames (the test's guest has none); the own line the cache's.
  const char* names[] = {"Alice", "Bob", "", "Carol"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->_userName->text(), names[i]) << i;
    EXPECT_EQ(rows[i]->_level->text(), std::to_string(i + 1)) << i;
    // The first row shows the crown in place of its number; the number's text is still filled in,
    // only its object is hidden.
    EXPECT_EQ(rows[i]->king->activeSelf(), i == 0) << i;
    EXPECT_EQ(rows[i]->_level->gameObject()->activeSelf(), i != 0) << i;
    EXPECT_EQ(rows[i]->transform()->localScale(), (Vector3{1, 1, 1}));
  }
  EXPECT_EQ(rows[0]->_score->text(), "300");
  EXPECT_EQ(TextOf(board->myRank), "3");
  EXPECT_EQ(TextOf(board->myName), "Me");
  EXPECT_EQ(TextOf(board->myPoint), "150");
  EXPECT_EQ(ToggleLabel(board), "Last result");

  // The toggle loads the closed event's board, then the current one again; its label always
  // names the other event.
  board->ChangeResult();
  ASSERT_TRUE(WaitFor([&] { return Rows(board).size() == 1; }));
  EXPECT_EQ(Rows(board)[0]->_userName->text(), "Dave");
  EXPECT_EQ(ToggleLabel(board), "Current");
  EXPECT_EQ(ChangeLeaderboard::type, Type::closedEvent);
  board->ChangeResult();
  ASSERT_TRUE(WaitFor([&] { return Rows(board).size() == 4; }));
  EXPECT_EQ(ToggleLabel(board), "Last result");
  EXPECT_EQ(ChangeLeaderboard::type, Type::currentEvent);
}

// The button leads through the hook that opens the tab. The flag is up while the hook runs, so
// that the tab can tell where the call came from, and is lowered again before Change returns;
// otherwise a later normal opening would show the closed event too.
TEST_F(LeaderboardTab, TheResultPagesButtonOpensTheTabThroughThePanelAndShowsTheClosedEvent) {
  MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  Rival("Dave", 1, 999);
  LeaderBoardRoot* board = BuildTab();
  bool sawFlag = false;
  LeaderboardTabSeam::openLeaderboardTab = [&] { sawFlag = LeaderBoardRoot::fromResultBtn; };
  board->Change();
  EXPECT_TRUE(sawFlag);
  EXPECT_FALSE(LeaderBoardRoot::fromResultBtn);
  ASSERT_TRUE(WaitFor([&] { return Rows(board).size() == 1; }));
  EXPECT_EQ(Rows(board)[0]->_userName->text(), "Dave");
}

TEST_F(LeaderboardTab, OnlyTheLatestLoadShowsItsAnswer) {
  MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  Rival("Alice", 2, 300);
  Rival("Dave", 1, 999);
  LeaderBoardRoot* board = BuildTab();
  board->GetLeaderboard(Type::currentEvent);
  // The second request goes out before the first can be answered. Whichever answer comes first,
  // only Dave from the closed event may end up on the board.
  board->GetLeaderboard(Type::closedEvent);
  ASSERT_TRUE(WaitFor([&] { return Rows(board).size() == 1 && Rows(board)[0]->_userName->text() == "Dave"; }));
  // Another second of frames gives a late answer to the first request time to arrive and, if it
  // were not dropped, to replace the row.
  Frames(60);
  ASSERT_EQ(Rows(board).size(), 1u);
  EXPECT_EQ(Rows(board)[0]->_userName->text(), "Dave");
}

TEST_F(LeaderboardTab, ALongBoardShowsTenRowsAndNicknamesAndPointsAsTheyAre) {
  MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  std::vector<srv::BoardSeed> seeds;
  for (int i = 0; i < 500; ++i) seeds.push_back({"seed-" + std::to_string(i), "p" + std::to_string(i), 1000 - i});
  // The markup must come through as plain characters in the row's text, and the empty nickname in
  // the next seed must stay empty and not be replaced or skipped.
  seeds[0].nickname = "<color=red><b>Top</b></color>";
  // A value this large would be rounded if it passed through a float on its way to the text, so
  // the exact digits show that it stays an integer.
  seeds[0].points = INT_MAX - 1;
  seeds[1].nickname = "";
  ASSERT_TRUE(server_->database().SeedBoard(2, seeds));
  LeaderBoardRoot* board = BuildTab();
  board->GetLeaderboard(Type::currentEvent);
  ASSERT_TRUE(WaitFor([&] { return !Rows(board).empty(); }));
  Frames(1);
  const auto rows = Rows(board);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0]->_userName->text(), "<color=red><b>Top</b></color>");
  EXPECT_EQ(rows[0]->_score->text(), std::to_string(INT_MAX - 1));
  EXPECT_EQ(rows[1]->_userName->text(), "");
  EXPECT_EQ(TextOf(board->myRank), "0");  // not on the board
}

TEST_F(LeaderboardTab, AFailedOrBadClockLeavesTheBoardEmptyWithALogLine) {
  MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  Rival("Alice", 2, 300);
  LeaderBoardRoot* board = BuildTab();
  LogCapture log;
  // Zero lies before the first event, so the server does answer but its time cannot be used;
  // stopping the server below covers the case of no answer at all.
  now = 0;
  board->GetLeaderboard(Type::currentEvent);
  ASSERT_TRUE(WaitFor([&] { return log.Contains("GetLeaderboard the server clock is not usable"); }));
  Frames(30);
  EXPECT_TRUE(Rows(board).empty());

  StopServer();
  board->GetLeaderboard(Type::currentEvent);
  // The line from the bad clock is already in the capture, so a count of two means that the
  // stopped server has been reported as well.
  ASSERT_TRUE(WaitFor([&] { return log.Count("GetLeaderboard ") >= 2; }, 30));
  EXPECT_TRUE(Rows(board).empty());
}

// ---- the countdown ----

TEST(EventCountdown, StepTextsInDaysAndHoursOrHoursAndMinutes) {
  // The localization is a single shared instance, so it is emptied before and after; only the
  // terms set here take part.
  Localization::Reset();
  Localization::Instance().SetTerm("English", "EndsIn", "Ends in ");
  Localization::Instance().SetTerm("English", "Days", "days");
  Localization::Instance().SetTerm("English", "Hours", "hours");
  Localization::Instance().SetTerm("English", "Minutes", "minutes");
  Localization::Instance().SetCurrentLanguage("English");
  using K = EventTime::timeType;
  struct Case {
    double seconds;
    K kind;
    const char* text;
  } cases[] = {
      {1000000, K::Day_Hour, "Ends in 11 days 13 hours"},
      {50000, K::Day_Hour, "Ends in 0 days 13 hours"},  // a started days-and-hours countdown keeps its form
      {86400, K::Hour_Minute, "Ends in 24 hours 0 minutes"},
      {86399, K::Hour_Minute, "Ends in 23 hours 59 minutes"},
      {59, K::Hour_Minute, "Ends in 0 hours 0 minutes"},
  };
  for (const Case& c : cases) EXPECT_EQ(EventTime::StepText(c.seconds, c.kind), c.text) << c.seconds;
  Localization::Reset();
}

class Countdown : public LeaderboardTab {
 public:
  Text* CountdownText(LeaderBoardRoot* board) {
    return board->gameObject()->transform()->Find("EventTime")->gameObject()->GetComponent<Text>();
  }
};

TEST_F(Countdown, AtZeroTheClockIsAskedAgainAndTheBoardReloadsOnlyWhileItsTabIsOpen) {
  MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  Rival("Alice", 1, 300);
  Rival("Bob", 2, 200);
  bool tabOpen = false;
  LeaderboardTabSeam::leaderboardTabOpen = [&] { return tabOpen; };
  // The set time stands still, so the two seconds run down on the countdown's own clock and not on
  // the server's.
  now = CheckVersion::startEvent + kEvent - 2;  // event 1 ends in 2 s
  LeaderBoardRoot* board = BuildTab();
  Text* text = CountdownText(board);
  ASSERT_TRUE(WaitFor([&] { return text->text() == "Ends in 0 hours 0 minutes"; }));
  // Set while the countdown is still running, so that the question asked at zero already finds
  // event 2 with its full thirty days left.
  now = CheckVersion::startEvent + kEvent;  // the next answer: event 2 has just begun
  ASSERT_TRUE(WaitFor([&] { return text->text() == "Ends in 30 days 0 hours"; }));
  Frames(60);
  EXPECT_TRUE(Rows(board).empty());  // another tab was open: only the clock was asked

  now = CheckVersion::startEvent + 2 * kEvent - 2;
  tabOpen = true;
  // Restart the countdown near event 2's end, with the tab open this time.
  text->gameObject()->SetActive(false);
  // Enabling the object makes the countdown ask the server afresh, which picks up the time set
  // above.
  text->gameObject()->SetActive(true);
  ASSERT_TRUE(WaitFor([&] { return text->text() == "Ends in 0 hours 0 minutes"; }));
  now = CheckVersion::startEvent + 2 * kEvent;  // event 3: its board "Ldr1" holds event 3 only
  // The score has to be in the database before the countdown reaches zero, since the reload
  // happens only once at that point. Alice's points from event 1 went to the same key and must not
  // show up beside Carol's.
  Rival("Carol", 3, 50);
  ASSERT_TRUE(WaitFor([&] { return Rows(board).size() == 1; }));
  EXPECT_EQ(Rows(board)[0]->_userName->text(), "Carol");
}

TEST_F(Countdown, AFailingClockIsAskedAgainWithABackOffAndDisablingStopsTheCountdown) {
  MakeServices();
  LeaderBoardRoot* board = BuildTab();
  Text* text = CountdownText(board);
  ASSERT_TRUE(WaitFor([&] { return !text->text().empty(); }));
  EventTime* countdown = text->GetComponent<EventTime>();

  // Enabled again before the answer: only one countdown comes of it.
  LogCapture log;
  // Off, on and off again, with no frame in between: the request sent by the short enabling must
  // not bring the countdown back to life when its answer comes.
  countdown->setEnabled(false);
  countdown->setEnabled(true);
  countdown->setEnabled(false);
  text->setText("stopped");
  // The condition is never true, so this simply lets the engine run for half a second.
  WaitFor([] { return false; }, 0.5);
  EXPECT_EQ(text->text(), "stopped");
  // eventProperty writes this line when a clock answer is evaluated, so its count tells how many
  // answers were turned into a countdown.
  EXPECT_EQ(log.Count("eventPrperty : startCurrentEvent"), 0);
  countdown->setEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return text->text() != "stopped"; }));
  WaitFor([] { return false; }, 0.5);
  EXPECT_EQ(log.Count("eventPrperty : startCurrentEvent"), 1);

  log.Clear();
  StopServer();
  countdown->setEnabled(false);
  countdown->setEnabled(true);
  // The wait doubles after each failure, 5, 10, 20 and 40 seconds, and then stops at 60 where
  // doubling would give 80.
  const char* waits[] = {"in 5 s", "in 10 s", "in 20 s", "in 40 s", "in 60 s"};
  for (const char* wait : waits) ASSERT_TRUE(WaitFor([&] { return log.Contains(wait); }, 30)) << wait;
  // One failure for each wait announced: a second countdown running alongside would have logged
  // more.
  EXPECT_EQ(log.Count("the server clock failed"), 5);
}

}  // namespace

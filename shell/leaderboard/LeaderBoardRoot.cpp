/*
 * Turns a server clock reading into an event number and a board key, then fills the rows with that
 * board. GetLeaderboard chains two requests, the clock first because the key depends on the event
 * number, and passes the second answer to ShowBoard. `load_` ties both answers to the call that
 * asked, and the captured Ref covers a component that has gone in the meantime. The event
 * arithmetic is static and reads no component state, which lets EventTime share it.
 */
#include "shell/leaderboard/LeaderBoardRoot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Route.h"
#include "platform/ui/canvas/Text.h"
#include "platform/ui/scroll/UIGrid.h"
#include "shell/UserDataInit.h"
#include "shell/leaderboard/LeaderboardTabSeam.h"
#include "shell/leaderboard/LeaderboradItem.h"
#include "shell/start/CheckVersion.h"

using namespace eng;

namespace {

constexpr double kSecondsPerDay = 86400.0;
// 9999-12-31 23:59:59 UTC: past it the civil date of the logs is out of range.
constexpr std::int64_t kLastUsableSecond = 253402300799;

// Splits at every "/" and " ", keeping empty pieces as the server's text has them.
std::vector<std::string> SplitDate(const std::string& text) {
  // Starting with one empty piece keeps back() valid. "7/31/2019 4:30:00" gives "7", "31", "2019"
  // and "4:30:00"; an empty text gives a single empty piece, which is why eventProperty checks the
  // size before indexing.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '/' || c == ' ') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A moment as the date text of the logs: "M/D/YYYY H:MM:SS".
struct Civil {
  int year;
  unsigned month, day;
  long hour, minute, second;
};

Civil CivilOf(std::int64_t unixSeconds) {
  using namespace std::chrono;
  const sys_seconds t{seconds{unixSeconds}};
  // floor goes to the midnight at or before the moment, so the remainder below is a time of day
  // from 0 to 86399 s.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), long(hms.hours().count()),
          long(hms.minutes().count()), long(hms.seconds().count())};
}

std::string DateText(std::int64_t unixSeconds) {
  const Civil c = CivilOf(unixSeconds);
  char text[64];
  std::snprintf(text, sizeof text, "%u/%u/%d %ld:%02ld:%02ld", c.month, c.day, c.year, c.hour,
                c.minute, c.second);
  return text;
}

}  // namespace

bool LeaderBoardRoot::ClockUsable(const ServerDateTime& response) {
  if (!response.CurrentDate) return false;
  const std::int64_t now = response.CurrentDate->UnixTimestamp;
  // The lower bound keeps the elapsed time in eventProperty from going negative, so event numbers
  // start at 1; the upper one keeps the year within what CivilOf is used for.
  return now >= CheckVersion::startEvent && now <= kLastUsableSecond;
}

double LeaderBoardRoot::eventProperty(const ServerDateTime& response, eventInformation type) {
  if (!ClockUsable(response)) {
    eng::Debug::Log("eventProperty : the server clock is not usable");
    // No real answer is 0: an event number is at least 1, and so are the seconds left.
    return 0;
  }
  const CurrentDateClass& date = *response.CurrentDate;
  const std::int64_t now = date.UnixTimestamp;
  const std::int64_t elapsed = now - CheckVersion::startEvent;
  std::ostringstream daysText;
  daysText << double(elapsed) / kSecondsPerDay;
  eng::Debug::Log("eventProperty : Day Of First Day Of Event : " + daysText.str());
  const std::vector<std::string> parts = SplitDate(date.Grigorian);
  if (parts.size() >= 3) {
    eng::Debug::Log("eventProperty : current Time : Year/" + parts[2] + " Month/" + parts[0] +
               " Day/" + parts[1]);
  }
  // Whole seconds: a float quotient would turn the event over seconds early near a boundary.
  const std::int64_t k = elapsed / kEventSeconds;
  // With 2,591,999 s elapsed, k is 0: event 1 with 1 s left. One second later k is 1: event 2 with
  // the full 2,592,000 s left. The seconds left therefore never reach 0 for a usable clock.
  const std::int64_t n = k + 1;
  if (type == eventInformation::currentEvent) return double(n);

  const std::int64_t start = CheckVersion::startEvent + k * kEventSeconds;
  eng::Debug::Log("eventPrperty : startCurrentEvent : " + DateText(start));
  const Civil c = CivilOf(now);
  eng::Debug::Log("eventProperty : now year:" + std::to_string(c.year) +
             " Month:" + std::to_string(c.month) + " Day:" + std::to_string(c.day) +
             " Hour:" + std::to_string(c.hour) + " Minute:" + std::to_string(c.minute) +
             " Second:" + std::to_string(c.second));
  return double(start + kEventSeconds - now);
}

namespace {

void SetText(const Ref<GameObject>& holder, const std::string& text) {
  if (GameObject* go = holder.get())
    if (Text* t = go->GetComponent<Text>()) t->setText(text);
}

}  // namespace

void LeaderBoardRoot::ClearRows() {
  GameObject* root = leaderBoardRoot.get();
  if (!root) return;
  // Walks a copy of the list, so removing rows cannot disturb the loop.
  const std::vector<Transform*> rows = root->transform()->children();
  for (Transform* row : rows) Destroy(row->gameObject());
}

// Gives null when the template or the parent is not set; callers must check before using the row.
GameObject* LeaderBoardRoot::AddRow() {
  GameObject* root = leaderBoardRoot.get();
  if (!leaderBoardItem || !root) return nullptr;
  GameObject* row = Instantiate(leaderBoardItem);
  if (row) row->transform()->SetParent(root->transform(), true);
  return row;
}

void LeaderBoardRoot::ShowBoard(const std::string& key, const KelvraSDK::MergedLeaderBoardItemModel& board) {
  ClearRows();
  int shown = 0;
  std::string route = "leaderboard: " + key;
  for (const KelvraSDK::MergedLeaderBoardRank& rank : board.LeaderBoardPoints) {
    if (shown == kMaxRows) break;  // the page asks for ten; a longer answer is cut there
    ++shown;
    route += " " + std::to_string(rank.Rank) + "." + rank.Nickname + "=" + std::to_string(rank.Point);
    GameObject* row = AddRow();
    // A rank without a row is still counted and still named in the route line, so that line
    // reports the answer received, not the objects made.
    if (!row) continue;
    if (auto* item = row->GetComponent<LeaderboradItem>()) item->setData(rank.Nickname, rank.Point, rank.Rank);
  }
  // A grid under the rows lays them out again (next frame, once the old rows are gone).
  if (GameObject* root = leaderBoardRoot.get())
    if (auto* grid = root->GetComponent<UIGrid>()) grid->repositionNow(true);
  SetText(myRank, std::to_string(board.MyRank));
  SetText(myName, UserDataInit::playerNickName);
  SetText(myPoint, std::to_string(board.MyPoint));
  Route::Event(route + " | mine " + std::to_string(board.MyRank) + "=" + std::to_string(board.MyPoint));
}

void LeaderBoardRoot::GetLeaderboard(LeaderboardType typeLeaderboard) {
  ClearRows();
  // Raised before anything can fail, so an older answer cannot fill the rows just cleared even if
  // this load stops early. If load 5 is waiting when load 6 starts, 5's answer finds 6 here and is
  // dropped.
  const int load = ++load_;
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) {
    Debug::Log("GetLeaderboard no backend kit");
    return;
  }
  Ref<LeaderBoardRoot> self(this);
  kit->GetTimeByLocalServer([self, load, typeLeaderboard](bool status, const std::optional<ServerDateTime>& clock,
                                                          const std::string& message, int) {
    LeaderBoardRoot* me = self.get();
    if (!me || me->load_ != load) return;
    if (!status || !clock) {
      Debug::Log("GetLeaderboard " + message);
      return;
    }
    if (!ClockUsable(*clock)) {
      Debug::Log("GetLeaderboard the server clock is not usable");
      return;
    }
    const int n = static_cast<int>(eventProperty(*clock, eventInformation::currentEvent));
    std::string key;
    if (typeLeaderboard == LeaderboardType::closedEvent) {
      // For n = 4 the current board is "Ldr2" and the closed one "Ldr1". For n = 1 the closed key
      // comes from event 0, which is even, and so is "Ldr2".
      key = ClosedBoardKey(n);
    } else {
      // The current event's label and `type` are set here too, since this load can be started
      // without the toggle, as the countdown does.
      me->SetToggleTerm("last result");
      type = LeaderboardType::currentEvent;
      key = BoardKey(n);
    }
    KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
    if (!kit) return;
    kit->getallpointsonmultipledatabasebysynckey(
        key,
        [self, load, key](bool ok, const std::optional<KelvraSDK::MergedLeaderBoardItemModel>& board,
                     const std::string& message, int) {
          LeaderBoardRoot* me = self.get();
          // Checked a second time because another load may have started while the board request
          // was under way.
          if (!me || me->load_ != load) return;
          if (!ok) {
            Debug::Log("leaderboard error : " + message);
            return;
          }
          // A successful answer without a record is shown as a default board, not treated as an
          // error.
          me->ShowBoard(key, board.value_or(KelvraSDK::MergedLeaderBoardItemModel{}));
        },
        0, kMaxRows);
  });
}

// The flag is up only while the hook runs, so the tab can see it as it opens. ChangeResult comes
// last and makes the one load wanted; it toggles from whatever `type` holds after the opening.
void LeaderBoardRoot::Change() {
  fromResultBtn = true;
  if (LeaderboardTabSeam::openLeaderboardTab) LeaderboardTabSeam::openLeaderboardTab();
  fromResultBtn = false;
  ChangeResult();
}

void LeaderBoardRoot::Sub_PostScore() {
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) return;
  kit->PostScore(KelvraSDK::Score("scor", "20"),
                 [](bool status, const std::optional<KelvraSDK::PostScroreModel>&, const std::string&, int) {
                   Debug::Log(status ? "True" : "False");
                 });
}

void LeaderBoardRoot::makeItemInLeaderBoard(const std::string& name, int score, int level) {
  Debug::Log(name + " " + std::to_string(score) + " " + std::to_string(level));
  AddRow();
}

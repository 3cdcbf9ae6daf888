/*
 * Drives ServerHandler::OnEvent with hand-made contents and checks what each event changes in the
 * roster, obstacles, timer, rank and result page. The fixture loads a minimal scene and listens to
 * the log; a test calls Feed, then reads the room's public state and the number of logged event
 * errors. A refused event should add one error line and change nothing. Order matters, since the
 * room keeps its state from one Feed to the next within a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "online/multiplayer/exitAndDistances.h"
#include "online/room/ServerHandler.h"
#include "platform/net/RealtimeClient.h"
#include "shell/MainMenuController.h"
#include "shell/UserDataInit.h"
#include "platform/engine/Route.h"
#include "support/EngineFixture.h"

using namespace eng;
namespace mp = Assets::Scripts::multiplayer;

namespace {

// Player i gets name "p" + i, id 100 + i and interval 10 - i, so Roster(2) holds p1 (101, interval
// 9) and p2 (102, interval 8). The text in extra goes in raw before each closing brace, so it has
// to start with a comma.
std::string Roster(int n, const std::string& extra = "") {
  std::string s = "[";
  for (int i = 1; i <= n; ++i) {
    if (i > 1) s += ",";
    s += R"({"name":"p)" + std::to_string(i) + R"(","id":")" + std::to_string(100 + i) + R"(","actorNumber":)" +
         std::to_string(i) + R"(,"interval":)" + std::to_string(10 - i) + extra + "}";
  }
  return s + "]";
}

// The name is built from the id's third character on, so "102" becomes "p2" and matches Roster; an
// id shorter than two characters would make substr throw. rosterJson is inserted unquoted and has
// to be a complete array.
std::string Exit(const std::string& id, int type, const std::string& rosterJson) {
  return R"({"playerData":{"players":)" + rosterJson + R"(,"name":"p)" + id.substr(2) + R"(","id":")" + id +
         R"(","type":)" + std::to_string(type) + R"(,"distance":3,"avatar":""},"IDs":[],"distances":[],"blowUP":false})";
}

// An online gameplay scene holding only the room controller and what its events touch; no
// connection is made (the events are fed straight to the callback).
struct RoomEvents : testsupport::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    RealtimeClient::ServerAddress = "127.0.0.1:9";  // nothing listens there
    MainMenuController::isOnline = true;
    // Registered before the scene loads, because the scene function fetches both prefabs by name.
    engine().RegisterPrefab("Obstacle", [](GameObject&) {});
    engine().RegisterPrefab("Trigger", [](GameObject&) {});
    engine().RegisterScene(2, "Gameplay", [] {
      auto* rc = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
      for (auto& t : rc->spawnPrefab) t = Resources::LoadPrefab("Obstacle");
      rc->collidObject = Resources::LoadPrefab("Trigger");
      rc->Online_Panel = GameObject::Create("Online_Panel");
      rc->Result_Canvas = GameObject::Create("Result_Canvas");
      // Starts hidden, so a test can tell that the room opened it.
      rc->Result_Canvas->SetActive(false);
      // Name and id match the first entry of Roster, which makes p1 the local player in the tests
      // that feed one.
      rc->carName = "p1";
      rc->myMockData.id = "101";
      GameObject::Create("p1")->setTag("Player");  // the local car, named after the nickname
    });
    engine().LoadSceneNow(2);
    room = ServerHandler::instance.get();
    // Counts only error lines that contain "Room: event"; other errors do not disturb the counts.
    // The sink is added after the scene has loaded, so nothing logged during loading is included.
    sink = Debug::AddSink([this](LogType type, std::string_view m) {
      if (type == LogType::Error && m.find("Room: event") != std::string_view::npos) {
        ++errors;
        lastError = m;
      }
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to go before the fixture does. The static settings
    // below outlive the test and are put back for the next one.
    Debug::RemoveSink(sink);
    MainMenuController::isOnline = false;
    RealtimeClient::ServerAddress = "127.0.0.1:5055";
    EngineTest::TearDown();
  }
  void Feed(std::uint8_t code, RealtimeValue content) { room->OnEvent(code, content, 1); }

  ServerHandler* room = nullptr;
  int errors = 0;
  std::string lastError;
  int sink = 0;
};

// One event and what should follow. check runs for refused events too, where it shows that the
// state stayed as it was.
struct Case {
  const char* what;
  std::uint8_t code;
  RealtimeValue content;
  bool dropped;  // one error line and no effect
  std::function<void(ServerHandler&)> check;
};

}  // namespace

TEST_F(RoomEvents, EachContentIsCheckedWholeBeforeAnyEffect) {
  // Each is one byte over a round limit: 64 bytes for a name, 64 KiB for an avatar.
  const std::string longName(65, 'x');
  const std::string bigAvatar(64 * 1024 + 1, 'A');
  // Holds only while no roster has been accepted, so the refused rosters must come before "roster
  // of four" in the table. noObstacle depends on the order of the obstacle cases in the same way.
  auto rosterUnchanged = [](ServerHandler& r) { EXPECT_TRUE(r.players.empty()); };
  auto noObstacle = [](ServerHandler& r) {
    EXPECT_EQ(r.obstacleNumber, 0);
    EXPECT_FALSE(GameObject::Find("obstacle1"));
  };
  // All cases run in this order on one room. The refused timers expect the untouched value 17 and
  // so precede the accepted 11, and the refused exits precede the one that fills exitedPlayer.
  const std::vector<Case> cases = {
      {"roster as an integer", 10, std::int32_t(3), true, rosterUnchanged},
      {"roster that is not JSON", 10, std::string("[{"), true, rosterUnchanged},
      {"roster that is an object", 10, std::string(R"({"name":"a"})"), true, rosterUnchanged},
      {"roster of five", 10, Roster(5), true, rosterUnchanged},
      {"roster with a long name", 10, R"([{"name":")" + longName + R"(","id":"1"}])", true, rosterUnchanged},
      {"roster with a huge avatar", 10, R"([{"name":"a","id":"1","avatarString":")" + bigAvatar + R"("}])", true,
       rosterUnchanged},
      {"roster with a word for an id", 10, std::string(R"([{"name":"a","id":"abc"}])"), true, rosterUnchanged},
      {"roster with an infinite distance", 10, Roster(2, R"(,"mostDistDbl":1e999)"), true, rosterUnchanged},
      {"roster of four", 10, Roster(4), false,
       [](ServerHandler& r) {
         // Roster(4) gives ids 101 to 104 the intervals 9, 8, 7 and 6, so ascending intervals list
         // 104 first and the local player last.
         ASSERT_EQ(r.players.size(), 4u);
         EXPECT_EQ(r.nameOf("103"), "p3");
         // The local car is mapped; colours follow the interval order (p4 has the lowest).
         EXPECT_EQ(r.intervalPlayer, (std::vector<std::string>{"104", "103", "102", "101"}));
       }},
      {"obstacle with two coordinates", 1, std::string(R"({"position":[1,2],"rotation":0,"obstacleType":0})"), true,
       noObstacle},
      {"obstacle with a NaN-like huge coordinate", 1,
       std::string(R"({"position":[1,2,1e999],"rotation":0,"obstacleType":0})"), true, noObstacle},
      {"obstacle of a seventh template", 1, std::string(R"({"position":[1,2,3],"rotation":0,"obstacleType":6})"),
       true, noObstacle},
      {"obstacle as a number", 1, std::int32_t(1), true, noObstacle},
      {"sixth obstacle turned a quarter", 1, std::string(R"({"position":[1,0,30],"rotation":90,"obstacleType":5})"),
       false,
       [](ServerHandler& r) {
         // The first accepted obstacle brings the count to 1, and that number names both objects:
         // "obstacle1" without a space, "collider 1" with one. Type 5 is the highest index
         // accepted here; 6 was refused above.
         EXPECT_EQ(r.obstacleNumber, 1);
         GameObject* o = GameObject::Find("obstacle1");
         ASSERT_TRUE(o);
         EXPECT_NEAR(o->transform()->eulerAngles().y, 90, 0.01);
         EXPECT_FLOAT_EQ(o->transform()->position().z, 30);
         EXPECT_TRUE(GameObject::Find("collider 1"));
       }},
      {"delete naming the local car", 5, std::string("p1"), true,
       [](ServerHandler&) { EXPECT_TRUE(GameObject::Find("p1")); }},
      {"delete naming the room controller", 4, std::string("ServerHandler"), true,
       [](ServerHandler&) { EXPECT_TRUE(GameObject::Find("ServerHandler")); }},
      {"delete with a padded number", 7, std::string("collider 1x"), true, [](ServerHandler&) {}},
      {"timer as a word", 14, std::string("soon"), true, [](ServerHandler& r) { EXPECT_EQ(r.timerQuantity, 17); }},
      {"timer below zero", 14, std::int32_t(-1), true, [](ServerHandler& r) { EXPECT_EQ(r.timerQuantity, 17); }},
      {"timer of eleven as text", 14, std::string("11"), false,
       [](ServerHandler& r) {
         // Text is accepted for the timer as well as an integer. Eleven leaves botShowed unset,
         // and the next case shows ten setting it.
         EXPECT_EQ(r.timerQuantity, 11);
         EXPECT_FALSE(r.botShowed);
       }},
      {"timer of ten", 14, std::int32_t(10), false, [](ServerHandler& r) { EXPECT_TRUE(r.botShowed); }},
      {"rank as one number", 27, std::int32_t(1), true, [](ServerHandler& r) { EXPECT_EQ(r.rankPlace, 0); }},
      {"rank in fifth place", 27, std::vector<std::int32_t>{4, 1}, true,
       [](ServerHandler& r) { EXPECT_EQ(r.rankPlace, 0); }},
      {"rank second, wrecked", 27, std::vector<std::int32_t>{1, 2}, false,
       [](ServerHandler& r) {
         // The first number counts places from zero, so {1, 2} gives rankPlace 2, and {4, 1} above
         // would be a fifth place. The second number is stored as rankKind unchanged.
         EXPECT_EQ(r.rankPlace, 2);
         EXPECT_EQ(r.rankKind, 2);
       }},
      {"start position 0", 28, std::int32_t(0), true, [](ServerHandler& r) { EXPECT_FALSE(r.TimerCourotine); }},
      {"start position 5", 28, std::int32_t(5), true, [](ServerHandler& r) { EXPECT_FALSE(r.TimerCourotine); }},
      {"start position as text", 28, std::string("2"), true,
       [](ServerHandler& r) { EXPECT_FALSE(r.TimerCourotine); }},
      {"exit that is not a record", 11, std::string("[]"), true,
       [](ServerHandler& r) { EXPECT_TRUE(r.exitedPlayer.empty()); }},
      {"exit with an unknown loss kind", 11, Exit("102", 9, Roster(1)), true,
       [](ServerHandler& r) { EXPECT_TRUE(r.exitedPlayer.empty()); }},
      {"exit of p2", 11, Exit("102", 2, "[" + Roster(4).substr(1, Roster(4).find("},{")) + "]"), false,
       [](ServerHandler& r) {
         // The roster in this event is cut from Roster(4): starting at index 1 with the position
         // of "},{" as length takes in the first closing brace, so exactly p1's object remains.
         // That is why one player is left below.
         ASSERT_EQ(r.exitedPlayer.size(), 1u);
         EXPECT_EQ(r.exitedPlayer[0].name, "p2");
         EXPECT_EQ(r.gameData.defeatedId, std::vector<int>{102});
         EXPECT_EQ(r.players.size(), 1u);
         EXPECT_FALSE(r.resultShow);  // the race has not started
       }},
      {"someone else's loser report", 19, std::string("{}"), false, [](ServerHandler&) {}},
      {"an unknown code", 200, std::int32_t(1), false, [](ServerHandler&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Errors add up over the whole table, so each case is judged by the difference it makes.
    const int before = errors;
    Feed(c.code, c.content);
    EXPECT_EQ(errors - before, c.dropped ? 1 : 0) << lastError;
    c.check(*room);
  }
}

TEST_F(RoomEvents, ARefusedSpawnIsNoCarAndASecondPositionIsIgnored) {
  // No run controller in this scene: the spawn is refused, so nothing is published as spawned.
  Feed(28, std::int32_t(2));
  // Position 2 is valid and sets TimerCourotine although no car appears. Position 3 would be valid
  // on its own too, but coming second it only logs an error.
  EXPECT_FALSE(room->spawned);
  EXPECT_TRUE(room->TimerCourotine);
  const int before = errors;
  Feed(28, std::int32_t(3));
  EXPECT_EQ(errors - before, 1);
}

TEST_F(RoomEvents, ASecondStartOrBotRaceIsIgnored) {
  Feed(13, RealtimeValue{});
  EXPECT_TRUE(room->gameStarted);
  EXPECT_FALSE(room->Online_Panel->activeSelf());
  // Taken after the first start, so the two errors expected below come from the repeated start and
  // the bot race, one each.
  const int before = errors;
  Feed(13, RealtimeValue{});
  Feed(30, RealtimeValue{});  // a bot race cannot start once the race runs
  EXPECT_EQ(errors - before, 2);
  EXPECT_FALSE(room->botMode);
}

TEST_F(RoomEvents, ADeleteRemovesOnlyTheNamedObstacleAndCollider) {
  Feed(1, std::string(R"({"position":[0,0,10],"rotation":0,"obstacleType":0})"));
  Feed(1, std::string(R"({"position":[0,0,20],"rotation":0,"obstacleType":1})"));
  // Names follow the order of creation, not the obstacle type. Removing collider 1 and obstacle2
  // leaves the other half of each pair, which shows that neither delete takes its partner along.
  Feed(4, std::string("collider 1"));
  Feed(5, std::string("obstacle2"));
  // The removals are looked up only after a frame has passed.
  Frames(1);
  EXPECT_FALSE(GameObject::Find("collider 1"));
  EXPECT_TRUE(GameObject::Find("obstacle1"));
  EXPECT_FALSE(GameObject::Find("obstacle2"));
  EXPECT_TRUE(GameObject::Find("collider 2"));
}

TEST_F(RoomEvents, TheLastOpponentLeavingDuringTheRaceOpensTheResultPage) {
  // The order is roster, start, exit. The same kind of exit before the start leaves resultShow
  // false, as the table test checks.
  Feed(10, Roster(2));
  Feed(13, RealtimeValue{});
  // p2 leaves: the roster keeps only the local player.
  Feed(11, Exit("102", 1, "[" + Roster(2).substr(1, Roster(2).find("},{")) + "]"));
  EXPECT_TRUE(room->resultShow);
  EXPECT_TRUE(room->Result_Canvas->activeSelf());
}

TEST_F(RoomEvents, ColoursFollowTheIntervalOrderNotTheRosterOrder) {
  // Same roster, two orders: the interval order is what every client shares.
  Feed(10, std::string(R"([{"name":"b","id":"7","interval":5},{"name":"a","id":"9","interval":2}])"));
  EXPECT_EQ(room->intervalPlayer, (std::vector<std::string>{"9", "7"}));
  Feed(10, std::string(R"([{"name":"a","id":"9","interval":2},{"name":"b","id":"7","interval":5}])"));
  // Interval 2 puts "9" ahead of "7" in both orders; sorting by id would give the opposite result.
  EXPECT_EQ(room->intervalPlayer, (std::vector<std::string>{"9", "7"}));
}

TEST_F(RoomEvents, TheOwnRecordKeepsToTheBoundsPeersCheck) {
  UserDataInit::playerNickName = std::string(62, 'n') + "\xc3\xa9\xc3\xa9";  // 66 bytes, é at 62..65
  // An avatar one byte too long is emptied altogether, whereas the name is shortened. The name's
  // cut falls after 64 bytes, between the two accented letters, so no character is split.
  PlayerPrefs::SetString("PlayerAvatar", std::string(ServerHandler::kMaxAvatarBytes + 1, 'A'));
  room->setUserData();
  EXPECT_EQ(room->carName, std::string(62, 'n') + "\xc3\xa9");
  EXPECT_EQ(room->myMockData.name, room->carName);
  EXPECT_TRUE(room->myMockData.avatarString.empty());
  // The nickname is static and would otherwise carry over into later tests.
  UserDataInit::playerNickName.clear();
}

TEST_F(RoomEvents, TheWaveComesToThisClientOnlyWhenNamedWhileOthersRace) {
  std::vector<std::string> lines;
  // The listener holds a reference to the local lines, so it has to be removed before this
  // function returns.
  const int id = Route::AddListener([&](const std::string& l) { lines.push_back(l); });
  Feed(23, std::int32_t(101));  // no roster yet: alone, no wave
  Feed(10, Roster(2));
  Feed(23, std::int32_t(102));  // another player
  Feed(23, std::string("101"));
  Route::RemoveListener(id);
  // Three wave events were fed and one line is expected: the first came with no opponents and the
  // second named 102. Only the last, with the local id as text, counts.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "online: wave on p1"), 1);
}

/*
 * Pins down the form in which realtime messages travel: the numeric event codes, the exact JSON
 * text of the records, and which raw contents the readers accept or refuse. Records are mostly
 * checked by writing them to JSON content, reading that back and comparing the dumped text of
 * both. No scene and no connection is needed, so a failure here points at the message types
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/room/ServerHandler.h"
#include "online/multiplayer/EventContent.h"
#include "online/multiplayer/LossKind.h"
#include "online/multiplayer/exitAndDistances.h"
#include "online/multiplayer/gameOver.h"
#include "online/multiplayer/obstacle.h"
#include "online/multiplayer/obstacleData.h"
#include "online/multiplayer/player.h"

using namespace eng;
namespace mp = Assets::Scripts::multiplayer;

namespace {

// A failed read is reported but does not stop the test: the caller gets a default Record instead
// of a dereferenced empty optional, so its own comparisons still run. Record must therefore be
// default constructible.
template <class Record>
Record RoundTrip(const Record& record) {
  auto back = mp::ReadJsonContent<Record>(mp::JsonContent(record));
  EXPECT_TRUE(back.has_value());
  return back ? *back : Record{};
}

mp::player Racer(const std::string& id, int interval) {
  mp::player p;
  p.avatarString = "iVBORw0KGgo=";
  p.name = "racer" + id;
  p.id = id;
  p.actorNumber = 3;
  p.playerLevel = 7;
  p.mostDistOnline = 1.5f;
  p.mostDistDbl = 1.25;
  p.interval = interval;
  p.position = 2;
  return p;
}

}  // namespace

TEST(RealtimeVocabulary, EventCodesCarryTheirNumbersAndTheRoomControllerReadsTheSameEnumeration) {
  using A = ServerHandler::action;
  // An enumerator inserted in the middle would shift the codes after it, and this table catches
  // that. The rows jump from 20 to 23; code 22 is checked on its own below, through
  // ServerHandler::changeLastPlayer.
  const std::vector<std::pair<A, int>> codes = {
      {A::createObstacle, 1}, {A::passObstacle, 2}, {A::deleteCollider, 3}, {A::sayDeletCollider, 4},
      {A::deleteObject, 5}, {A::carDamaged, 6}, {A::syncDamage, 7}, {A::addPlayerPropertis, 8},
      {A::sortPlayers, 9}, {A::resetPlayersClass, 10}, {A::ExitedPlayer, 11}, {A::playerWrecked, 12},
      {A::createGame, 13}, {A::sendRoomTimer, 14}, {A::getRoomTimer, 15}, {A::createOrWait, 16},
      {A::joinCommand, 17}, {A::obestacles, 18}, {A::gameOver, 19}, {A::lastPlayerChanged, 20},
      {A::changeWavedPlayer, 23}, {A::createPoint, 24}, {A::refreshResult, 25}, {A::getIDSDIS, 26},
      {A::rank, 27}, {A::positionStart, 28}, {A::speed, 29}, {A::startByBot, 30}};
  for (auto [a, n] : codes) EXPECT_EQ(mp::code(a), n);
  EXPECT_EQ(ServerHandler::changeLastPlayer, 22);
}

TEST(RealtimeVocabulary, TheDistanceReplyWritesGmAsNullAndBlowUpFalse) {
  mp::gameoverAndDis reply;
  reply.iDs = {"7", "9"};
  reply.distances = {3, 0};
  const std::string text = DumpJson(reply.ToJson());
  // The whole text is compared, so key order and spelling count, and an unset gm has to appear as
  // null rather than be left out.
  EXPECT_EQ(text, R"({"gm":null,"iDs":["7","9"],"distances":[3,0],"blowUP":false})");
  auto back = RoundTrip(reply);
  EXPECT_FALSE(back.gm.has_value());
  EXPECT_EQ(back.iDs, reply.iDs);
  EXPECT_EQ(back.distances, reply.distances);
}

TEST(RealtimeVocabulary, TheLoserReportBlowsUpOnlyForAWreckOrTheWave) {
  const std::vector<std::pair<int, bool>> cases = {
      {mp::LossKind::OutOfBattery, false}, {mp::LossKind::Wrecked, true}, {mp::LossKind::CaughtByWave, true}};
  for (auto [kind, blows] : cases) {
    mp::gameOver gm;
    gm.playerName = "Sara";
    gm.playerId = 41;
    gm.type = kind;
    gm.distance = 12;
    mp::gameoverAndDis report;
    // The test never sets blowUP itself: SetLoser derives it from gm.type, giving false for
    // OutOfBattery and true for Wrecked and CaughtByWave.
    report.SetLoser(gm);
    auto back = RoundTrip(report);
    EXPECT_EQ(back.blowUP, blows) << "kind " << kind;
    ASSERT_TRUE(back.gm.has_value());
    EXPECT_EQ(back.gm->playerId, 41);
    EXPECT_EQ(back.gm->type, kind);
    EXPECT_EQ(back.gm->distance, 12);
  }
}

TEST(RealtimeVocabulary, RostersOfOneAndOfNoneAreArraysAndAPlayerWithoutIntervalReadsZero) {
  struct Case {
    std::string text;
    std::size_t size;
  };
  const std::vector<Case> cases = {
      {"[]", 0},
      {"[" + DumpJson(Racer("5", 2).ToJson()) + "]", 1},
      {R"([{"name":"no interval","id":"8","actorNumber":2}])", 1},
  };
  for (const auto& c : cases) {
    auto json = ParseJson(c.text);
    ASSERT_TRUE(json && json->is_array()) << c.text;
    std::vector<mp::player> roster;
    for (const auto& entry : *json) {
      // A fresh player for each entry, so a key missing from one entry cannot pick up the value of
      // the entry before it.
      mp::player p;
      JsonObjectReader r(entry);
      p.FromJson(r);
      roster.push_back(p);
    }
    EXPECT_EQ(roster.size(), c.size) << c.text;
  }
  // The loop above checks only roster sizes. The entry without an interval is read again here to
  // look at its fields.
  auto json = ParseJson(cases[2].text);
  mp::player p;
  JsonObjectReader r((*json)[0]);
  p.FromJson(r);
  EXPECT_EQ(p.interval, 0);
  EXPECT_EQ(p.actorNumber, 2);
  EXPECT_EQ(p.id, "8");
}

TEST(RealtimeVocabulary, EveryRecordRoundTripsWithItsFieldsInOrder) {
  const mp::player racer = Racer("12", 3);
  const mp::player back = RoundTrip(racer);
  // Comparing the dumped text covers all written fields and their order without needing an
  // equality operator on the record.
  EXPECT_EQ(DumpJson(back.ToJson()), DumpJson(racer.ToJson()));
  std::vector<std::string> keys;
  // Kept in a variable so that the object outlives the loop that walks its items.
  const Json written = racer.ToJson();
  for (auto& [k, v] : written.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"avatarString", "name", "id", "actorNumber", "playerRank", "playerLevel",
                                            "onlineScore", "totalScore", "nickNameCounter", "speedRecord",
                                            "mostDistOnline", "totalDistOnline", "mostDistDbl", "totalDistDbl",
                                            "offlineHighScore", "interval", "position"}));

  mp::exitAndDistances exit;
  exit.playerData = mp::exitPleyerData{{Racer("3", 1), Racer("4", 2)}, "gone", "9", mp::LossKind::Wrecked, 5, "av"};
  exit.IDs = {"3", "4", "9"};
  exit.distances = {6, 7, 5};
  exit.blowUP = true;
  exit.deployedPlayer = {1, 2};
  EXPECT_EQ(DumpJson(RoundTrip(exit).ToJson()), DumpJson(exit.ToJson()));
  // An empty record still writes all five keys, with null for the missing playerData and empty
  // arrays for the lists.
  EXPECT_EQ(DumpJson(mp::exitAndDistances{}.ToJson()),
            R"({"playerData":null,"IDs":[],"distances":[],"blowUP":false,"deployedPlayer":[]})");

  mp::obstacleData od{{1.5f, 0.25f, 300.0f}, 90.0f, 5};
  // Floats keep their decimal point (300.0, 90.0) while the integer obstacleType is written as a
  // bare 5.
  EXPECT_EQ(DumpJson(od.ToJson()), R"({"position":[1.5,0.25,300.0],"rotation":90.0,"obstacleType":5})");
  EXPECT_EQ(DumpJson(RoundTrip(od).ToJson()), DumpJson(od.ToJson()));

  mp::obstacle row;
  row.time = 0.5f;
  row.rang = 3;
  row.prefabIndex = {4, 0, 2};
  EXPECT_EQ(DumpJson(RoundTrip(row).ToJson()), DumpJson(row.ToJson()));
}

TEST(RealtimeVocabulary, IntegerContentsAreReadFromAnIntegerOrItsDecimalText) {
  struct Case {
    RealtimeValue content;
    std::optional<int> expected;
  };
  // Text has to be a number from end to end: "-12" gives -12, but "9 " fails on its trailing space
  // and the empty string is not taken as 0. A float is refused even when it is whole, as 2.0f
  // shows.
  const std::vector<Case> cases = {
      {RealtimeValue{std::int32_t{9}}, 9},      {RealtimeValue{std::string("9")}, 9},
      {RealtimeValue{std::string("-12")}, -12}, {RealtimeValue{std::string("9 ")}, std::nullopt},
      {RealtimeValue{std::string("")}, std::nullopt}, {RealtimeValue{std::string("x")}, std::nullopt},
      {RealtimeValue{2.0f}, std::nullopt},      {RealtimeValue{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mp::ReadIntContent(c.content), c.expected) << Describe(c.content);
  EXPECT_EQ(mp::ReadPairContent(RealtimeValue{std::vector<std::int32_t>{2, 3}}),
            (std::array<std::int32_t, 2>{2, 3}));
  EXPECT_FALSE(mp::ReadPairContent(RealtimeValue{std::vector<std::int32_t>{2}}));
  EXPECT_FALSE(mp::ReadFloatContent(RealtimeValue{std::numeric_limits<float>::quiet_NaN()}));
  // Two different failures with the same empty result: text that is broken JSON, and a content
  // that is not text at all.
  EXPECT_FALSE(mp::ReadJsonContent<mp::player>(RealtimeValue{std::string("[1,")}));
  EXPECT_FALSE(mp::ReadJsonContent<mp::player>(RealtimeValue{std::int32_t{1}}));
}

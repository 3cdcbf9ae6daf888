/*
 * Drives the room server with real guests through a full four-player race and through a race with
 * one guest and a bot. The long test is a single story whose steps build on each other: join,
 * spawn, roster, countdown, obstacles, exits, places. WaitForEvent proves that a message arrives,
 * while CollectEvents over a short window proves that none, or exactly one, does. Roster and
 * LoserReport translate between the message contents and the game's own types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RoomServerFixture.h"
#include "online/multiplayer/EventContent.h"
#include "online/multiplayer/exitAndDistances.h"
#include "online/multiplayer/gameOver.h"
#include "online/multiplayer/obstacleData.h"

using namespace roomtest;
using eng::RealtimeValue;
using eng::rt::Op;
using A = mp::action;

namespace {

// Gives an empty list when the content is not text, not JSON or not an array, so a WaitFor
// predicate can call it on whatever a matching code carries and just compare the size.
std::vector<mp::player> Roster(const srv::GuestMessage& m) {
  std::vector<mp::player> out;
  auto* text = mp::TextContent(m.value);
  auto json = text ? eng::ParseJson(*text) : std::nullopt;
  if (!json || !json->is_array()) return out;
  for (const auto& e : *json) {
    mp::player p;
    eng::JsonObjectReader r(e);
    p.FromJson(r);
    out.push_back(p);
  }
  return out;
}

// Builds what a guest sends when it goes out. The id and distance lists run in parallel, and here
// hold one entry each, for the loser alone.
RealtimeValue LoserReport(const Account& a, int kind, int km) {
  mp::gameOver gm;
  gm.playerName = "nick";
  gm.playerId = a.number();
  gm.type = kind;
  gm.distance = km;
  mp::gameoverAndDis report;
  report.SetLoser(gm);
  report.iDs = {a.id};
  report.distances = {km};
  return mp::JsonContent(report);
}

}  // namespace

TEST_F(RoomServerTest, FourGuestsGetTheirOwnPositionsOneRosterTheCountdownAndTheRaceEventsInOrder) {
  StartRoom();
  // Sized up front because SignedInGuest is handed pointers to the elements; growing the vector
  // later would move them.
  std::vector<Account> accounts(4);
  std::vector<srv::RoomGuest*> guests;
  for (int i = 0; i < 4; ++i) {
    guests.push_back(&SignedInGuest(&accounts[i]));
    ASSERT_TRUE(guests[i]->JoinOrCreate());
  }
  for (int i = 1; i < 4; ++i) EXPECT_EQ(guests[i]->roomName(), guests[0]->roomName());

  // Spawn positions: each only to its joiner.
  std::set<int> positions;
  for (int i = 0; i < 4; ++i) {
    // Each guest finishes its properties, position request and spawn before the next one begins,
    // so the requests reach the server one guest at a time.
    guests[i]->SetProperties(Properties(accounts[i], "racer" + std::to_string(i)));
    guests[i]->Raise(Code(A::positionStart), RealtimeValue{accounts[i].number()});
    auto p = guests[i]->WaitForEvent(Code(A::positionStart), 2000);
    ASSERT_TRUE(p);
    positions.insert(*mp::ReadIntContent(p->value));
    // The object id is actor * 1000 + 1, so actor 2 owns 2001 and no two guests collide. The
    // Stream calls further down build the same number again to move the same car.
    guests[i]->Instantiate(guests[i]->actor() * 1000 + 1, "Davar_Aro_zuzuvoruvuz", {0, 0, float(i)});
  }
  // Four inserts into a set that ends as 1 to 4 mean that no position was given twice, without
  // fixing who got which.
  EXPECT_EQ(positions, (std::set<int>{1, 2, 3, 4}));
  for (auto* g : guests) EXPECT_TRUE(g->CollectEvents(Code(A::positionStart), 150).empty());

  // The roster of four, with the checked ids.
  auto full = guests[0]->WaitFor(
      [](const srv::GuestMessage& m) { return m.op == Op::Event && m.code == 10 && Roster(m).size() == 4; }, 2000);
  ASSERT_TRUE(full);
  std::set<int> actors, intervals;
  std::set<std::string> ids;
  for (const auto& p : Roster(*full)) {
    actors.insert(p.actorNumber);
    intervals.insert(p.interval);
    ids.insert(p.id);
  }
  // Comparing set sizes shows that the values differ between players without tying the test to
  // particular numbers.
  EXPECT_EQ(actors.size(), 4u);
  EXPECT_EQ(intervals.size(), 4u);
  EXPECT_EQ(ids, (std::set<std::string>{accounts[0].id, accounts[1].id, accounts[2].id, accounts[3].id}));

  // Each guest sees the other three cars.
  for (auto* g : guests)
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(g->WaitForOp(Op::Instantiated, 1000)) << "car " << k;

  for (auto* g : guests) {
    // Old messages are cleared first, so that the timer read below is the answer to this request.
    g->Drain();
    g->Raise(Code(A::getRoomTimer), RealtimeValue{});
    auto t = g->WaitForEvent(Code(A::sendRoomTimer), 1000);
    ASSERT_TRUE(t);
    EXPECT_GE(*mp::ReadIntContent(t->value), 0);
  }

  for (auto* g : guests) EXPECT_TRUE(g->WaitForEvent(Code(A::createGame), 4000)) << "race start";
  // With four guests in the room, the race must start without the bot message.
  for (auto* g : guests) EXPECT_TRUE(g->CollectEvents(Code(A::startByBot), 50).empty());

  // The room is closed: a fifth guest lands in a new one.
  auto& fifth = SignedInGuest();
  ASSERT_TRUE(fifth.JoinOrCreate());
  EXPECT_NE(fifth.roomName(), guests[0]->roomName());

  // The streams make guest 3 the leader; an obstacle comes ahead of it, and its collider is
  // deleted once however many pass it.
  for (int i = 0; i < 4; ++i)
    guests[i]->Stream(guests[i]->actor() * 1000 + 1,
                      {eng::Vector3(0, 0, 10.0f * i), eng::Quaternion(), eng::Vector3(0, 0, 30)});
  auto obstacle = guests[0]->WaitForEvent(Code(A::createObstacle), 3000);
  ASSERT_TRUE(obstacle);
  auto od = mp::ReadJsonContent<mp::obstacleData>(obstacle->value);
  ASSERT_TRUE(od && od->position.size() == 3);
  // Guest 3 was streamed at z = 10 * 3 = 30, so an obstacle ahead of the leader has to lie beyond
  // 30.
  EXPECT_GT(od->position[2], 30.0f);
  // Two guests report the same collider. The content is a JSON string with its own quotes, while
  // the broadcast carries the bare name; a delete sent per report would make the count below 2.
  guests[0]->Raise(Code(A::deleteCollider), RealtimeValue{std::string("\"collider 1\"")});
  guests[1]->Raise(Code(A::deleteCollider), RealtimeValue{std::string("\"collider 1\"")});
  for (auto* g : guests) {
    auto deletes = g->CollectEvents(Code(A::sayDeletCollider), 300);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(*mp::TextContent(deletes[0].value), "collider 1");
  }

  // The wave's new target goes to all.
  guests[0]->Raise(mp::changeLastPlayer, RealtimeValue{accounts[1].number()});
  for (auto* g : guests) {
    auto wave = g->WaitForEvent(Code(A::changeWavedPlayer), 1000);
    ASSERT_TRUE(wave);
    EXPECT_EQ(mp::ReadIntContent(wave->value), accounts[1].number());
  }

  // Three go out in turn; each exit reaches all four.
  for (int i = 0; i < 3; ++i) {
    // The guests go out with types 1, 2, 3 and distances 3, 4, 5. For the second one (i = 1)
    // everybody must read type 2, two players in the list and blowUP set; only the first exit
    // leaves blowUP unset.
    guests[i]->Raise(Code(A::gameOver), LoserReport(accounts[i], 1 + i, 3 + i));
    for (auto* g : guests) {
      auto exit = g->WaitForEvent(Code(A::ExitedPlayer), 1000);
      ASSERT_TRUE(exit) << "exit " << i;
      auto e = mp::ReadJsonContent<mp::exitAndDistances>(exit->value);
      ASSERT_TRUE(e && e->playerData);
      EXPECT_EQ(e->playerData->id, accounts[i].id);
      EXPECT_EQ(e->playerData->type, 1 + i);
      EXPECT_EQ(e->playerData->players.size(), static_cast<std::size_t>(3 - i));
      EXPECT_EQ(e->blowUP, i > 0);
    }
  }

  // Places: 3, 2, 1 for the losers and 0 for the survivor, each to its asker only.
  const int expected[4] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) {
    // The request pairs the asker's number with the type it went out with, and the survivor sends
    // 0. Guest 0 left first and so gets place 3.
    guests[i]->Raise(Code(A::rank), RealtimeValue{std::vector<std::int32_t>{accounts[i].number(), i < 3 ? 1 + i : 0}});
    auto rank = guests[i]->WaitForEvent(Code(A::rank), 1000);
    ASSERT_TRUE(rank);
    auto pair = mp::ReadPairContent(rank->value);
    ASSERT_TRUE(pair);
    EXPECT_EQ((*pair)[0], expected[i]) << "guest " << i;
  }
  for (auto* g : guests) EXPECT_TRUE(g->CollectEvents(Code(A::rank), 150).empty());
  EXPECT_EQ(LogLinesWith("dropped"), 0);
}

TEST_F(RoomServerTest, ALoneGuestGetsABotRaceAndThenTheStart) {
  StartRoom();
  Account a;
  auto& g = SignedInGuest(&a);
  ASSERT_TRUE(g.JoinOrCreate());
  g.SetProperties(Properties(a, "alone"));
  g.Raise(Code(A::positionStart), RealtimeValue{a.number()});
  auto p = g.WaitForEvent(Code(A::positionStart), 1000);
  ASSERT_TRUE(p);
  EXPECT_EQ(mp::ReadIntContent(p->value), 1);
  // Accepts either code and then demands 30, which proves that 30 comes before 13. Waiting for 30
  // alone would pass in either order.
  auto bot = g.WaitFor([](const srv::GuestMessage& m) { return m.op == Op::Event && (m.code == 30 || m.code == 13); },
                       4000);
  ASSERT_TRUE(bot);
  EXPECT_EQ(bot->code, 30);
  EXPECT_TRUE(g.WaitForEvent(Code(A::createGame), 500));
}

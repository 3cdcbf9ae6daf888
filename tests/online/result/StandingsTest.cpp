/*
 * Checks where cars appear on the standings strip, from the placing arithmetic alone up to icons
 * moved by running frames. The first tests pass plain numbers to static functions. The others load
 * a small offline scene, fill the room controller with players and cars, let the strip arrange or
 * sort them, and read the result back. Cars have to be added before that call. Places run from
 * -230 for the leader to 230 at the start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "online/ArrangePlayers.h"
#include "online/RankData.h"
#include "online/room/ServerHandler.h"
#include "scenes/templates/ResultPage.h"
#include "platform/ui/canvas/Text.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// The standings strip on its own with a room controller whose state the test sets (no
// connection: the scene is not an online one, the fields are written directly).
struct Standings : testsupport::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    MainMenuController::isOnline = false;
    scenes::RegisterResultPageTemplates(engine());
    engine().RegisterScene(2, "Gameplay", [] {
      GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
      scenes::BuildStandingsStrip(GameObject::Create("Ranking"));
    });
    engine().LoadSceneNow(2);
    Frames(1);
    // Both instances exist only once the scene has been built, so they are fetched after loading;
    // a failed assertion here keeps the test body from using null pointers.
    room = ServerHandler::instance.get();
    strip = ArrangePlayers::instance.get();
    ASSERT_TRUE(room && strip && RankData::instance);
    room->myMockData.id = "101";
  }
  // A roster player with a car at z.
  void Car(const std::string& id, float z, int interval = 0) {
    ServerHandler::player p;
    p.id = id;
    p.name = "p" + id;
    p.interval = interval;
    room->players.push_back(p);
    GameObject* car = GameObject::Create("car" + id);
    car->transform()->setPosition({0, 0, z});
    room->playersArray.insert(id, car);
    room->Intervals();
  }
  // A missing or null icon gives NAN, which fails equality and less-than checks alike, so no place
  // test passes on an icon that is not there.
  float X(const std::string& key) {
    auto it = strip->Avatars.find(key);
    return it == strip->Avatars.end() || !it->second ? NAN : it->second->transform()->localPosition().x;
  }
  void Step() {
    strip->startArranging();
    Frames(2);
  }

  ServerHandler* room = nullptr;
  ArrangePlayers* strip = nullptr;
};

TEST(StandingsPlace, TheFormulaPlacesCarsBetweenTheLeaderAndTheStartAndStaysOnTheStripWhenLevel) {
  struct Case {
    const char* what;
    float a, b, c, width, end, want;
  };
  // (a - b) / (c - b) of the width is taken off the end: 230 - 300 / 500 x 460 = -46. When c
  // equals b the place is the end itself. The last two rows would reach -1150 and 356.5 without
  // the clamp.
  const Case cases[] = {
      {"second of two at 300 behind 500", 300, 0, 500, 460, 230, -46},
      {"second of three between 900 and 300", 600, 300, 900, 460, 230, 0},
      {"everyone on the start line", 0, 0, 0, 460, 230, 230},
      {"leader level with the reference", 5, 5, 5, 414, 184, 184},
      {"a car ahead of the leader's reference clamps", 900, 0, 300, 460, 230, -230},
      {"a car behind the reference clamps", -10, 100, 500, 460, 230, 230},
  };
  for (const Case& c : cases) {
    const float x = ArrangePlayers::Place(c.a, c.b, c.c, c.width, c.end);
    EXPECT_TRUE(std::isfinite(x)) << c.what;
    EXPECT_NEAR(c.want, x, 1e-3) << c.what;
  }
}

TEST(StandingsPlace, TheBotIconFollowsItsGapAndClampsAtTheStart) {
  // 230 - 160 / 200 x 460 = -138; the gap of -20 would give 276 and is held at the end.
  EXPECT_NEAR(-138, ArrangePlayers::PlaceBehind(200, 160, 0), 1e-3);
  EXPECT_FLOAT_EQ(230, ArrangePlayers::PlaceBehind(200, -20, 0));
  EXPECT_FLOAT_EQ(230, ArrangePlayers::PlaceBehind(0, 0, 0));  // nobody has left the start
}

TEST(StandingsOrder, SortDictionaryOrdersKeysByValueKeepingTiesInOrder) {
  EXPECT_EQ((std::vector<std::string>{"3", "7", "9"}), ArrangePlayers::sortDictionary({{"7", 2}, {"3", 1}, {"9", 2}}));
}

TEST_F(Standings, TwoCarsPutTheLeaderTheSecondAndTheStartMarkerOnTheStrip) {
  Car("101", 500);
  Car("102", 300);
  Step();
  EXPECT_FLOAT_EQ(-230, X("101"));
  EXPECT_NEAR(-46, X("102"), 1e-3);
  EXPECT_FLOAT_EQ(230, X("0"));
  EXPECT_EQ("101", strip->fisrtPlayerId);
}

// The last of three cars is the zero of the scale, so 102 is at (600 - 300) / (900 - 300), half
// way. With two cars the zero is the start line.
TEST_F(Standings, ThreeCarsSpreadFromTheLeaderToTheStartEnd) {
  Car("101", 900);
  Car("102", 600);
  Car("103", 300);
  Step();
  EXPECT_FLOAT_EQ(-230, X("101"));
  EXPECT_NEAR(0, X("102"), 1e-3);
  EXPECT_FLOAT_EQ(230, X("103"));
}

TEST_F(Standings, AllCarsLevelOnTheStartLineGetFinitePlacesOnTheStrip) {
  for (const char* id : {"101", "102", "103", "104"}) Car(id, 0);
  Step();
  for (const char* id : {"101", "102", "103", "104"}) {
    const float x = X(id);
    EXPECT_TRUE(std::isfinite(x)) << id;
    EXPECT_LE(std::fabs(x), 230) << id;
  }
  // Equal z: the car mapped first leads.
  EXPECT_EQ("101", strip->sortedPosID.front());
}

TEST_F(Standings, APlayerWhoLeftIsParkedAtTheStartAndNarrowsTheStrip) {
  Car("101", 900);
  Car("102", 600);
  Car("103", 300);
  room->exitedPlayer.push_back({"104", "p104"});
  room->playerNames.emplace_back("104", "p104");
  Step();
  EXPECT_FLOAT_EQ(184, X("103"));  // 230 - 1 x 46
  // The second icon's reference is the leaver's -10: 230 - 610 / 910 x 414.
  EXPECT_NEAR(230 - 610.0f / 910.0f * 414, X("102"), 1e-2);
  GameObject* parked = nullptr;
  for (int i = 0; i < strip->transform()->childCount(); ++i) {
    GameObject* icon = strip->transform()->GetChild(i)->gameObject();
    if (auto* name = icon->GetComponentInChildren<Text>(true); name && name->text() == "p104") parked = icon;
  }
  ASSERT_NE(nullptr, parked);
  EXPECT_FLOAT_EQ(230, parked->transform()->localPosition().x);
}

// The ghost gets no icon but still counts in lastCountPlayer. A lone car is measured from the
// start line, so at 500 and 800 alike it fills the scale.
TEST_F(Standings, ARosterPlayerWithoutACarLeavesTheStripRunning) {
  Car("101", 500);
  ServerHandler::player ghost;
  ghost.id = "105";
  ghost.name = "ghost";
  room->players.push_back(ghost);
  Step();
  EXPECT_FLOAT_EQ(-230, X("101"));
  EXPECT_TRUE(std::isnan(X("105")));
  // The strip goes on moving what it has.
  room->playersArray.find("101")->second->transform()->setPosition({0, 0, 800});
  Frames(2);
  EXPECT_FLOAT_EQ(-230, X("101"));
  EXPECT_EQ(2, strip->lastCountPlayer);
}

TEST_F(Standings, OnlyTheLocalIconIsColouredAndItsColourIsItsPlaceInTheColourOrder) {
  Car("102", 500, 1);
  Car("101", 300, 2);  // the local player, second in the colour order
  Step();
  EXPECT_EQ(2, strip->myInterval());
  EXPECT_TRUE(RankData::instance->created);  // the local icon's tail
  room->myMockData.id = "999";
  EXPECT_EQ(0, strip->myInterval());
}

TEST_F(Standings, TheLastPlayerStillRacingSkipsTheDefeated) {
  Car("7", 900);
  Car("3", 600);
  Car("9", 300);
  room->gameData.defeatedId = {9};
  strip->sortPlayers();
  // The order by position is 7, 3, 9, unlike the order by id, so a sort by the wrong key would
  // show.
  EXPECT_EQ(3, strip->lastPlayerID());
  room->gameData.defeatedId = {7, 3, 9};
  EXPECT_EQ(3, strip->lastPlayerID());  // everyone out: the previous answer stands
}

TEST_F(Standings, TheLocalPlaceCountsOnlyPlayersStillRacingAhead) {
  Car("102", 900);
  Car("103", 600);
  Car("101", 300);
  strip->sortPlayers();
  EXPECT_EQ(3, strip->localPlace());
  // There is no second sort: the defeated list is read when the place is asked for, so 101 moves
  // from third to second at once.
  room->gameData.defeatedId = {102};
  EXPECT_EQ(2, strip->localPlace());
}

}  // namespace

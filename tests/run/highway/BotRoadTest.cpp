// The bot race's road: numbered pieces from the bot road, and the streaming that keeps them
// around the two cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "online/bot/BotRoad.h"
#include "online/room/ServerHandler.h"
#include "run/highway/RoadManager.h"
#include "scenes/templates/Highway.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class BotRoadWorld : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    MainMenuController::isOnline = true;
    scenes::RegisterHighway(engine());
    room = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
    room->carName = "Me";
  }
  void TearDown() override {
    MainMenuController::isOnline = false;
    EngineTest::TearDown();
  }
  // The bot road (off, as the scene has it) switched on at `origin`; `templates` of the four.
  BotRoad* MakeRoad(Vector3 origin = {}, int templates = 4) {
    engine().BeginBuild();
    GameObject* go = GameObject::Create("BotRoad");
    go->transform()->setPosition(origin);
    go->SetActive(false);
    auto* road = go->AddComponent<BotRoad>();
    PrefabRef* slots[4] = {&road->road1, &road->road2, &road->road3, &road->road4};
    for (int i = 0; i < templates; ++i) *slots[i] = engine().FindPrefab(scenes::kBotRoadKinds[i]);
    engine().EndBuild();
    go->SetActive(true);
    return road;
  }
  // The kind of a piece, read from where its marker stands.
  static int KindOf(GameObject* piece) {
    Transform* m = piece->transform()->Find("Marker");
    return m ? static_cast<int>(std::lround((m->localPosition().z - 10) / 10)) : -1;
  }
  // The two cars and the manager (made once the local car is there, as a bot race does).
  void StartRace(float myZ, float botZ) {
    me = GameObject::Create("Me");
    bot = GameObject::Create("Bot");
    me->transform()->setPosition({1.75f, 0.5f, myZ});
    bot->transform()->setPosition({-1.75f, 0.5f, botZ});
    room->bot = bot;
    room->botMode = true;
    manager = GameObject::Create("RoadManager")->AddComponent<RoadManager>();
  }
  bool Has(int n) {
    auto& roads = BotRoad::instance->roads;
    auto it = roads.find(n);
    return it != roads.end() && it->second;
  }
  bool On(int n) { return Has(n) && BotRoad::instance->roads[n]->activeSelf(); }

  ServerHandler* room = nullptr;
  GameObject* me = nullptr;
  GameObject* bot = nullptr;
  RoadManager* manager = nullptr;
};

TEST_F(BotRoadWorld, MakesPiecesOneToTenInARowAndMoreOnDemand) {
  BotRoad* road = MakeRoad({3, 1, 100});
  ASSERT_EQ(road, BotRoad::instance.get());
  EXPECT_EQ(10, road->lastRoad);
  ASSERT_EQ(10u, road->roads.size());
  for (int n = 1; n <= 10; ++n) {
    GameObject* piece = road->roads[n].get();
    ASSERT_NE(nullptr, piece);
    EXPECT_EQ("Road_" + std::to_string(n), piece->name());
    EXPECT_EQ(road->transform(), piece->transform()->parent());
    const Vector3 local = piece->transform()->localPosition();
    EXPECT_NEAR(0, local.x, 1e-4f);
    EXPECT_NEAR(0.01f, local.y, 1e-4f);
    EXPECT_NEAR(62.0f * static_cast<float>(n - 1), local.z, 1e-3f);
    EXPECT_EQ(Quaternion::identity(), piece->transform()->rotation());
  }
  road->createRoads(11);
  EXPECT_EQ(11, road->lastRoad);
  EXPECT_NEAR(100 + 620.0f, road->roads[11]->transform()->position().z, 1e-3f);
  // Each number once.
  GameObject* five = road->roads[5].get();
  road->createRoads(5);
  EXPECT_EQ(five, road->roads[5].get());
  EXPECT_EQ(11, road->lastRoad);
  // Over many pieces every template appears.
  std::set<int> kinds;
  for (int n = 12; n <= 80; ++n) road->createRoads(n);
  for (auto& [n, piece] : road->roads) kinds.insert(KindOf(piece.get()));
  EXPECT_EQ((std::set<int>{0, 1, 2, 3}), kinds);
}

TEST_F(BotRoadWorld, MissingTemplatesAreSkippedOrMakeNoRoad) {
  BotRoad* two = MakeRoad({}, 2);  // only the first two set
  std::set<int> kinds;
  for (int n = 11; n <= 60; ++n) two->createRoads(n);
  for (auto& [n, piece] : two->roads) kinds.insert(KindOf(piece.get()));
  EXPECT_EQ((std::set<int>{0, 1}), kinds);
  Destroy(two->gameObject());
  Frames(1);
  BotRoad* none = MakeRoad({}, 0);
  EXPECT_TRUE(none->roads.empty());
  none->createRoads(11);
  EXPECT_TRUE(none->roads.empty());
}

TEST_F(BotRoadWorld, PieceNumbersAndLeaderFollowTheCarsZ) {
  MakeRoad();
  StartRace(0, 0);
  struct Case {
    float z;
    int piece;
  };
  for (const Case& c : {Case{0, 1}, Case{61.9f, 1}, Case{62, 2}, Case{-10, 1}, Case{130, 3}}) {
    me->transform()->setPosition({0, 0, c.z});
    EXPECT_EQ(c.piece, manager->getPositin(me)) << c.z;
  }
  me->transform()->setPosition({0, 0, 50});
  bot->transform()->setPosition({0, 0, 50});
  EXPECT_EQ(bot, manager->getFirstCar());  // level: the bot leads
  EXPECT_EQ(me, manager->getsecondCar());
  me->transform()->setPosition({0, 0, 50.1f});
  EXPECT_EQ(me, manager->getFirstCar());
  EXPECT_EQ(bot, manager->getsecondCar());
}

TEST_F(BotRoadWorld, StreamingAddsAheadOfTheLeaderAndDropsBehindTheTrailer) {
  BotRoad* road = MakeRoad();
  StartRace(4 * 62 + 1, 4 * 62 + 1);  // both on piece 5
  // Not before the race starts.
  room->gameStarted = false;
  manager->CreateRoad();
  EXPECT_EQ(10, road->lastRoad);
  room->gameStarted = true;
  manager->CreateRoad();
  EXPECT_EQ(10, road->lastRoad);  // piece 5 is more than four from the end
  bot->transform()->setPosition({0, 0, 5 * 62 + 1});  // the bot leads on piece 6
  manager->CreateRoad();
  EXPECT_EQ(11, road->lastRoad);
  EXPECT_TRUE(Has(11));

  // Trailer on piece 3: piece 7 back on, piece 1 gone.
  me->transform()->setPosition({0, 0, 2 * 62 + 1});
  road->roads[7]->SetActive(false);
  manager->ActiveRoad();
  EXPECT_TRUE(On(7));
  manager->DestroyRoad();
  Frames(1);
  EXPECT_FALSE(road->roads.count(1));
  // Far apart: the piece two behind the leader is hidden, and comes back as the trailer nears.
  bot->transform()->setPosition({0, 0, 11 * 62 + 1});  // piece 12
  manager->CreateRoad();
  EXPECT_TRUE(Has(10));
  EXPECT_FALSE(On(10));
  me->transform()->setPosition({0, 0, 5 * 62 + 1});  // piece 6: 6 + 4 = 10
  manager->ActiveRoad();
  EXPECT_TRUE(On(10));
}

TEST_F(BotRoadWorld, ARaceDrivesOnPiecesKeptAroundBothCars) {
  BotRoad* road = MakeRoad();
  StartRace(0, 10);
  room->gameStarted = true;
  for (int step = 0; step < 1500; ++step) {
    // The bot pulls away slowly: 30 and 33 m/s.
    me->transform()->setPosition(me->transform()->position() + Vector3(0, 0, 30 * frameTime_));
    bot->transform()->setPosition(bot->transform()->position() + Vector3(0, 0, 33 * frameTime_));
    Frames(1);
    const int lead = manager->getPositin(manager->getFirstCar());
    const int trail = manager->getPositin(manager->getsecondCar());
    ASSERT_GE(road->lastRoad, lead + 4) << step;
    for (int n = trail; n <= trail + 4; ++n) ASSERT_TRUE(On(n)) << "piece " << n << " at step " << step;
    ASSERT_FALSE(road->roads.count(trail - 2)) << step;
    // Nothing is kept from two behind the trailer, nor made far ahead of the leader.
    for (auto& [n, piece] : road->roads) {
      ASSERT_GE(n, trail - 1) << step;
      ASSERT_LE(n, std::max(10, lead + 5)) << step;
    }
  }
  EXPECT_GE(road->lastRoad, 18);  // the bot is on piece 14 after 825 m
}

}  // namespace

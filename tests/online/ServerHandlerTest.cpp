/*
 * Builds a bare gameplay scene around the room controller and checks how it starts solo and
 * online, then checks the JSON form of three multiplayer records. The scene tests set the static
 * online flag and load scene 2, whose registered builder creates the objects, before reading the
 * controller through its static instance. The record test needs no engine and only converts
 * records to and from text.
 */
#include <gtest/gtest.h>

#include "online/room/ServerHandler.h"
#include "online/multiplayer/gameOver.h"
#include "online/multiplayer/obstacle.h"
#include "shell/ChargeController.h"
#include "shell/MainMenuController.h"
#include "shell/PrefsManager.h"
#include "support/EngineFixture.h"

using namespace eng;
namespace mp = Assets::Scripts::multiplayer;

namespace {

struct Room : testsupport::EngineTest {
  // A gameplay scene with the room controller, the online parts it hides and the charge
  // controller, built the way a scene file would.
  void BuildScene(bool online) {
    // The flag has to be set before the load, because the controller created by the scene builder
    // takes its multiplayer state from it.
    MainMenuController::isOnline = online;
    engine().RegisterScene(2, "Gameplay", [] {
      auto* rc = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
      rc->line = GameObject::Create("line");
      rc->Online_Panel = GameObject::Create("Online_Panel");
      auto* shadow = GameObject::Create("carShadow");
      // Starts switched off, so the solo test can tell that the controller switched it on.
      shadow->SetActive(false);
      rc->carShadow = shadow;
      rc->carName = "Player";
      GameObject::Create("Charges")->AddComponent<ChargeController>();
    });
    engine().LoadSceneNow(2);
  }
  void TearDown() override {
    // The flag is static and outlives the scene; left true, it would make a later test in the same
    // process start online.
    MainMenuController::isOnline = false;
    EngineTest::TearDown();
  }
};

}  // namespace

TEST_F(Room, SoloSceneHidesTheOnlinePartsAndSpendsACharge) {
  Time::setTimeScale(1.5f);
  PrefsManager::setLeftgames(3);
  BuildScene(false);
  ASSERT_TRUE(ServerHandler::instance);
  EXPECT_FALSE(ServerHandler::instance->multiplayer);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // the room controller resets it when created
  // The parts and the charge count are read after a frame, once start-up work has run; the count
  // goes from 3 to 2.
  Frames(1);
  EXPECT_FALSE(ServerHandler::instance->line->activeSelf());
  EXPECT_FALSE(ServerHandler::instance->Online_Panel->activeSelf());
  EXPECT_TRUE(ServerHandler::instance->carShadow->activeSelf());
  EXPECT_EQ(PrefsManager::leftgames(), 2);
  // Outside a room an event goes nowhere and nothing breaks.
  ServerHandler::instance->raiseToServer(2, std::string("[1,2,3]"), true);
}

TEST_F(Room, OnlineSceneWaitsForTheRoomAndSpendsNothingHere) {
  PrefsManager::setLeftgames(3);
  BuildScene(true);
  // Five frames instead of one give a late spawn or a late charge time to show up.
  Frames(5);
  EXPECT_TRUE(ServerHandler::instance->multiplayer);
  EXPECT_FALSE(ServerHandler::instance->spawned);
  EXPECT_TRUE(ServerHandler::instance->line->activeSelf());
  EXPECT_EQ(PrefsManager::leftgames(), 3);
}

TEST_F(Room, TheInstanceIsUnsetOnceTheSceneIsGone) {
  BuildScene(false);
  engine().RegisterScene(1, "NewMenu", [] {});
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_FALSE(ServerHandler::instance);
}

TEST(RoomRecords, PayloadsKeepTheirKeysAndSkipWhatTheyLack) {
  mp::gameoverAndDis report;
  report.gm = mp::gameOver{"ali", 42, 3, 7, "AAAA"};
  report.iDs = {"42", "43"};
  report.distances = {7, 9};
  report.blowUP = true;
  EXPECT_EQ(DumpJson(report.ToJson()),
            R"({"gm":{"playerName":"ali","playerId":42,"type":3,"distance":7,"avatar":"AAAA"},)"
            R"("iDs":["42","43"],"distances":[7,9],"blowUP":true})");
  // A null gm leaves the optional empty, and the unknown key extra is passed over without failing
  // the read.
  auto parsed = ParseJson(R"({"gm":null,"iDs":["5"],"distances":[1],"blowUP":false,"extra":1})");
  ASSERT_TRUE(parsed);
  JsonObjectReader r(*parsed);
  mp::gameoverAndDis back;
  back.FromJson(r);
  EXPECT_FALSE(back.gm.has_value());
  EXPECT_EQ(back.iDs, std::vector<std::string>{"5"});

  auto roster = ParseJson(R"({"name":"sara","id":"77","actorNumber":2,"interval":5,"mostDistDbl":1.5})");
  JsonObjectReader pr(*roster);
  mp::player p;
  p.FromJson(pr);
  EXPECT_EQ(p.name, "sara");
  EXPECT_EQ(p.actorNumber, 2);
  EXPECT_DOUBLE_EQ(p.mostDistDbl, 1.5);
  // The text has no position key, so the field keeps the 0 of a fresh record.
  EXPECT_EQ(p.position, 0);

  auto obs = ParseJson(R"({"time":0.5,"rang":3,"prefabIndex":[0,2,1],"distance":12})");
  JsonObjectReader orr(*obs);
  mp::obstacle o;
  o.FromJson(orr);
  EXPECT_EQ(o.rang, 3);
  EXPECT_EQ(o.prefabIndex.size(), 3u);
}

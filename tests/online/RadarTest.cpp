/*
 * Checks how ServerHandler hands out radar slots and takes them back, with no network involved.
 * The fixture loads a small gameplay scene with kRadarSlots slot objects and an empty parent for
 * the dots, then calls fillingRadarArray. The tests draw and remove dots and compare the free
 * list, radar, with the used list, savedPosRadar.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "online/room/ServerHandler.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct Radar : testsupport::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    engine().RegisterPrefab("radar_point", [](GameObject&) {});
    engine().RegisterScene(2, "Gameplay", [] {
      auto* rc = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
      rc->multiplayer = false;  // no connection: the radar's own operations only
      GameObject* places = GameObject::Create("PositionsRadar");
      for (int i = 0; i < ServerHandler::kRadarSlots; ++i)
        GameObject::Create("Slot" + std::to_string(i))->transform()->SetParent(places->transform());
      GameObject::Create("pointsRadar");
    });
    engine().LoadSceneNow(2);
    room = ServerHandler::instance.get();
    room->fillingRadarArray();
  }
  int Dots() const { return GameObject::Find("pointsRadar")->transform()->childCount(); }
  ServerHandler* room = nullptr;
};

}  // namespace

TEST_F(Radar, DotsTakeFreeSlotsGiveThemBackLastAndNeverOutnumberTheSlots) {
  // Holds only while kRadarSlots is at most 25; with more slots this loop must grow too.
  for (int i = 0; i < 25; ++i) room->showPointOnRadar();
  EXPECT_EQ(Dots(), ServerHandler::kRadarSlots);
  EXPECT_TRUE(room->radar.empty());
  auto used = room->savedPosRadar;
  std::sort(used.begin(), used.end());
  EXPECT_EQ(std::unique(used.begin(), used.end()), used.end());  // every slot once
  const int last = room->savedPosRadar.back();
  room->removeAPointOnRadar();
  Frames(1);
  EXPECT_EQ(Dots(), ServerHandler::kRadarSlots - 1);
  ASSERT_EQ(room->radar.size(), 1u);
  EXPECT_EQ(room->radar.back(), last);
  EXPECT_EQ(room->createRandomPos(), last);  // with one slot free the draw takes it
}

TEST_F(Radar, TheRadarDrawsFromItsOwnGeneratorAndLeavesTheSharedOneAlone) {
  Random::InitState(42);
  const float expected = Random::value();
  Random::InitState(42);
  // If these draws came from the shared generator, it would have moved on and the value below
  // would no longer be the first one after seed 42.
  for (int i = 0; i < 10; ++i) room->showPointOnRadar();
  EXPECT_EQ(Random::value(), expected);
}

// Obstacles swept and replaced, fences laid in their rhythm and taken away, pass triggers, and
// the bot-race side barriers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "online/room/ServerHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "run/HighwayFixture.h"
#include "run/highway/RoadObjectDestroyer.h"
#include "run/highway/RoadObjectSpawner.h"
#include "run/highway/RoadRemover.h"
#include "run/highway/RoadSideTrigger.h"
#include "run/highway/SweeperFollow.h"
#include "run/highway/fencePooling.h"
#include "run/highway/passedMe.h"
#include "scenes/templates/Highway.h"
#include "shell/MainMenuController.h"

using namespace eng;
using highwaytest::HighwayTest;

namespace {

// Walks all of the engine's objects and keeps the live ones tagged "RoadObject". The pointers are
// raw, so a caller that runs frames afterwards must hold a Ref to see whether an obstacle has
// gone.
std::vector<GameObject*> Obstacles() {
  std::vector<GameObject*> out;
  for (auto& o : Engine::current().objects())
    if (o->alive() && o->CompareTag("RoadObject")) out.push_back(o.get());
  return out;
}

TEST_F(HighwayTest, SweptObstacleIsReplacedOnceAheadOfTheCar) {
  StartHighway();
  Kinematic(0);
  std::vector<GameObject*> start = Obstacles();
  ASSERT_EQ(1u, start.size());
  // A Ref turns false once its object is destroyed, which is how the callback below notices the
  // sweep.
  Ref<GameObject> first = start[0];
  // Something else on the road is not the sweeper's business.
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->setPosition({4, 0.5f, 200});
  crate->AddComponent<BoxCollider>();
  float sweptAt = 0;
  GameObject* next = nullptr;
  // Drive returns false when its callback stops it early, so the negation means a replacement
  // turned up within 400 m. Driving the whole way without one fails the test.
  ASSERT_TRUE(!Drive(400, 40, [&] {
    // Zero doubles as "not recorded yet", so only the first frame without the obstacle sets the
    // car's z.
    if (!first && !sweptAt) sweptAt = z();
    for (GameObject* o : Obstacles())
      if (o != first.get()) next = o;
    return next == nullptr;
  }));
  EXPECT_FALSE(first);
  EXPECT_TRUE(Ref<GameObject>(crate));
  ASSERT_EQ(1u, Obstacles().size());
  const Vector3 p = next->transform()->position();
  // The replacement belongs 200 to 399 m ahead of the car. The 2 m on either side allow for the
  // car's z being read once a frame while it moves.
  EXPECT_GE(p.z, sweptAt + 200 - 2);
  EXPECT_LE(p.z, sweptAt + 399 + 2);
  EXPECT_GE(p.x, -6.0f);
  EXPECT_LE(p.x, 5.0f);
  EXPECT_FLOAT_EQ(0, p.y);
  const float yaw = next->transform()->eulerAngles().y;
  // A yaw equal to its own rounding shows that the turn is in whole degrees.
  EXPECT_NEAR(std::round(yaw), yaw, 0.01f);
}

// Both sweepers overlap the obstacle together. If each one handled it, two replacements would be
// standing at the end, so the count of one is the real check.
TEST_F(HighwayTest, ObstacleMetByTwoSweepersIsTakenOnce) {
  StartHighway();
  Kinematic(0);
  // A second sweeper riding with the first.
  GameObject* twin = GameObject::Create("Twin Sweeper");
  twin->transform()->setPosition({0, 1, -30});
  twin->AddComponent<Rigidbody>()->setIsKinematic(true);
  auto* box = twin->AddComponent<BoxCollider>();
  box->setSize({20, 4, 2});
  box->setIsTrigger(true);
  twin->AddComponent<SweeperFollow>()->target = car_->transform();
  twin->AddComponent<RoadObjectDestroyer>();
  Ref<GameObject> first = Obstacles().at(0);
  // Ends the drive 40 m past the obstacle. With the obstacle at z 100 the car stops near 140 and
  // the sweepers, 30 m behind, near 110, well clear of it.
  ASSERT_TRUE(Drive(first->transform()->position().z + 40 - z(), 40));
  Frames(2);
  EXPECT_FALSE(first);
  EXPECT_EQ(1u, Obstacles().size());
}

// Makes the same drive as the twin sweeper test, but with the room's multiplayer flag on: the
// obstacle is still destroyed, and nothing is put in its place.
TEST_F(HighwayTest, OnlineSweptObstacleIsNotReplaced) {
  StartHighway();
  Kinematic(0);
  ServerHandler::instance->multiplayer = true;  // the room sends obstacles online
  Ref<GameObject> first = Obstacles().at(0);
  ASSERT_TRUE(Drive(first->transform()->position().z + 40 - z(), 40));
  Frames(2);
  EXPECT_FALSE(first);
  EXPECT_TRUE(Obstacles().empty());
}

TEST_F(HighwayTest, FencesAreLaidAheadBesideTheRoadAndTakenAwayBehind) {
  StartHighway();
  Kinematic(0);
  auto* fence = FindObjectOfType<fencePooling>();
  ASSERT_NE(nullptr, fence);
  // Name and position are copied when a piece is first seen, because they are still compared after
  // the piece itself has been destroyed.
  struct Piece {
    Ref<GameObject> go;
    std::string name;
    Vector3 at;
  };
  std::vector<Piece> pieces;
  std::vector<float> beatsAt;
  int lastCount = 0;
  // The callback gathers data and also guards the clean-up, since returning false ends the drive
  // and makes clean false. The 31.2 is half the 62.4 m spacing, so a piece at z 500 must be gone
  // by the time the car passes 631.2.
  const bool clean = Drive(1400, 50, [&] {
    // The count also changes when it wraps to 0, so the comparison is for a difference and not for
    // growth.
    if (fence->chankCount != lastCount) {
      lastCount = fence->chankCount;
      beatsAt.push_back(z());
    }
    // The remover sits on a child object, so the fence piece is its parent.
    for (RoadRemover* r : FindObjectsOfType<RoadRemover>()) {
      GameObject* go = r->gameObject()->transform()->parent()->gameObject();
      bool known = false;
      for (auto& p : pieces) known = known || p.go.get() == go;
      if (!known) pieces.push_back({go, go->name(), go->transform()->position()});
    }
    // Nothing the car has left 100 m behind is still standing.
    for (auto& p : pieces)
      if (p.go && p.at.z + 31.2f + 100 < z()) return false;
    return true;
  });
  EXPECT_TRUE(clean) << "a fence piece stayed behind the car at z " << z();
  // One beat a segment; the 5th, 6th and 7th beats make a start, a middle and an end piece.
  ASSERT_GE(pieces.size(), 3u);
  ASSERT_GE(beatsAt.size(), 5u);
  EXPECT_EQ(std::string(scenes::kFenceStart) + "(Clone)", pieces[0].name);
  EXPECT_EQ(std::string(scenes::kFenceTile) + "(Clone)", pieces[1].name);
  EXPECT_EQ(std::string(scenes::kFenceEnd) + "(Clone)", pieces[2].name);
  EXPECT_FLOAT_EQ(8.8f, pieces[0].at.x);
  EXPECT_NEAR(62.4f, pieces[1].at.z - pieces[0].at.z, 1e-3f);
  EXPECT_NEAR(62.4f, pieces[2].at.z - pieces[1].at.z, 1e-3f);
  // Laid on the fourth segment ahead of the one the car reached at the 5th beat.
  EXPECT_GT(pieces[0].at.z, beatsAt[4] + 200);
  // By 1.4 km the first fence is behind the car and gone.
  EXPECT_FALSE(pieces[0].go);
}

// ---- small worlds ---------------------------------------------------------------------------

class RoadWorld : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    // This flag is static and would otherwise carry over from a test that went online.
    MainMenuController::isOnline = false;
    scenes::RegisterHighway(engine());
    room = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
  }
  // A stand-in for the player's car: a kinematic body tagged "Player".
  GameObject* PlayerBody(Vector3 at) {
    GameObject* go = GameObject::Create("PlayerCar");
    go->setTag("Player");
    go->transform()->setPosition(at);
    go->AddComponent<Rigidbody>()->setIsKinematic(true);
    // The box reaches 2.25 m ahead of the body's position, so triggers are met that much before
    // the position gets there.
    go->AddComponent<BoxCollider>()->setSize({1.9f, 1.4f, 4.5f});
    return go;
  }
  ServerHandler* room = nullptr;
};

// Calls poolFence directly, without a road or a car. The 23 calls cover two full rounds of eleven
// and the first beat of a third, which shows that the count wraps and the pattern starts again.
TEST_F(RoadWorld, FenceRhythmRepeatsEveryElevenBeats) {
  engine().BeginBuild();
  auto* fence = GameObject::Create("Fence")->AddComponent<fencePooling>();
  fence->starter = engine().FindPrefab(scenes::kFenceStart);
  fence->tiler = engine().FindPrefab(scenes::kFenceTile);
  fence->ender = engine().FindPrefab(scenes::kFenceEnd);
  fence->fenceStartPos = {0, 0, 100};
  fence->fenceTileOffset = {8.8f, 0, 5};
  engine().EndBuild();
  std::string made;
  for (int call = 1; call <= 23; ++call) {
    GameObject* piece = fence->poolFence();
    if (!piece) {
      made += '.';
      continue;
    }
    // Start position plus tile offset: 0 + 8.8 across and 100 + 5 along. Nothing moves the start
    // position here, so every piece lands on the same spot.
    EXPECT_EQ(Vector3(8.8f, 0, 105), piece->transform()->position());
    // The sixth letter of the piece's name tells the three templates apart.
    made += piece->name()[5] == 'S' ? 's' : piece->name()[5] == 'T' ? 't' : 'e';
    if (call == 11) {
      EXPECT_EQ(0, fence->chankCount);
    }
  }
  EXPECT_EQ("....ste........ste.....", made);
  // A missing piece template leaves that piece out and keeps the rhythm.
  fence->tiler = nullptr;
  // The 23 calls left the count one beat into a round. Without this reset the pieces would come at
  // calls 4 and 6 instead of 5 and 7.
  fence->chankCount = 0;
  made.clear();
  for (int call = 1; call <= 11; ++call) made += fence->poolFence() ? 'x' : '.';
  EXPECT_EQ("....x.x....", made);
}

TEST_F(RoadWorld, PassTriggerReportsWhereTheCarPassed) {
  GameObject* obstacle = Instantiate(engine().FindPrefab(scenes::kObstacleKinds[0]), {2, 0, 50}, Quaternion::identity());
  auto* pass = obstacle->GetComponentInChildren<passedMe>();
  ASSERT_NE(nullptr, pass);
  GameObject* car = PlayerBody({-1.75f, 0.5f, 30});
  // Moves 1 m a frame, from z 30 to 90, so the body overlaps the trigger on the way and does not
  // jump over it.
  for (int i = 0; i < 60; ++i) {
    car->transform()->setPosition(car->transform()->position() + Vector3(0, 0, 1));
    Frames(1);
  }
  // The reported place is the obstacle's (2, 0, 50), not the car's, which passes at x -1.75.
  EXPECT_FLOAT_EQ(2, pass->position[0]);
  EXPECT_FLOAT_EQ(0, pass->position[1]);
  EXPECT_FLOAT_EQ(50, pass->position[2]);
  EXPECT_EQ("[2.0,0.0,50.0]", passedMe::PositionContent(pass->position));
  EXPECT_EQ("\"PassTrigger\"", passedMe::NameContent(pass->gameObject()->name()));
  // Something that is not the player's car passes unreported.
  pass->position = {};
  GameObject* other = PlayerBody({1, 0.5f, 40});
  // The tag is changed before any frame runs, so the trigger never meets this body as a player. It
  // drives from z 40 to 70, past the same obstacle.
  other->setTag("TrafficCar");
  for (int i = 0; i < 30; ++i) {
    other->transform()->setPosition(other->transform()->position() + Vector3(0, 0, 1));
    Frames(1);
  }
  EXPECT_FLOAT_EQ(0, pass->position[2]);
}

TEST_F(RoadWorld, SideBarriersStandOnlyInABotRace) {
  // Each round sets the flag first and then makes a fresh piece, so both settings are checked from
  // the piece's start.
  for (bool botMode : {false, true}) {
    room->botMode = botMode;
    GameObject* piece = Instantiate(engine().FindPrefab(scenes::kBotRoadKinds[0]));
    Frames(1);
    auto* sides = piece->GetComponent<RoadSideTrigger>();
    EXPECT_EQ(botMode, sides->leftCollision->activeSelf());
    EXPECT_EQ(botMode, sides->rightCollision->activeSelf());
  }
}

TEST_F(RoadWorld, RemoverTakesItsRoadPieceAndItselfWhenTheCarArrives) {
  GameObject* piece = Instantiate(engine().FindPrefab(scenes::kFenceTile), {8.8f, 0, 0}, Quaternion::identity());
  Ref<GameObject> pieceRef = piece;
  // Held separately from the piece, so that the end of each can be checked on its own.
  Ref<GameObject> remover = piece->GetComponentInChildren<RoadRemover>()->gameObject();
  GameObject* car = PlayerBody({0, 0.5f, 60});
  // Stops as soon as the piece is gone. The car has at most 20 m, from z 60 to 80, to set the
  // remover off.
  for (int i = 0; i < 20 && pieceRef; ++i) {
    car->transform()->setPosition(car->transform()->position() + Vector3(0, 0, 1));
    Frames(1);
  }
  EXPECT_FALSE(pieceRef);
  EXPECT_FALSE(remover);
}

TEST_F(RoadWorld, SpawnerWithBadRangeOrNoTemplatesIsReportedAndSound) {
  std::vector<std::string> errors;
  // Collects error lines only, so that the test can count what each spawner reports.
  int sink = Debug::AddSink([&](LogType t, const std::string& line) {
    if (t == LogType::Error) errors.push_back(line);
  });
  // A car for the drop to go ahead of.
  GameObject* car = GameObject::Create("PlayerCar");
  car->transform()->setPosition({0, 0.5f, 1000});
  car->AddComponent<ZEP_PlayerHandler>();

  // The fields are filled in before EndBuild, and the error is expected straight after it, with no
  // frame run in between.
  engine().BeginBuild();
  auto* spawner = GameObject::Create("Spawner")->AddComponent<RoadObjectSpawner>();
  spawner->spawnPrefab = {engine().FindPrefab(scenes::kObstacleKinds[1])};
  // Equal ends leave nothing to draw from. The spawner reports this once and still works, using
  // 300 as the distance: 1000 + 300 puts the obstacle at exactly 1300.
  spawner->objectRandomDistance = {300, 300};
  engine().EndBuild();
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::string::npos, errors[0].find("lower end"));
  spawner->RespawnPrefab();
  Frames(2);
  std::vector<GameObject*> made = Obstacles();
  ASSERT_EQ(1u, made.size());
  EXPECT_FLOAT_EQ(1300, made[0]->transform()->position().z);  // the lower end, drawn from nothing

  Destroy(spawner->gameObject());
  Frames(1);
  // Drops the first spawner's error, so the next count belongs to the second one alone.
  errors.clear();
  engine().BeginBuild();
  auto* none = GameObject::Create("Spawner")->AddComponent<RoadObjectSpawner>();
  engine().EndBuild();
  EXPECT_EQ(1u, errors.size());
  none->RespawnPrefab();
  Frames(2);
  // The one obstacle left is the first spawner's, which outlives its spawner. The one without
  // templates added nothing.
  EXPECT_EQ(1u, Obstacles().size());
  // The sink refers to the local errors list, so it must be removed before that list goes out of
  // scope.
  Debug::RemoveSink(sink);
}

}  // namespace

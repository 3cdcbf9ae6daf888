// The streamed highway of scene 2: the row of segments, what the first frame lays out, and a
// long drive over which everything is recycled in place and what is spawned stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "online/bot/BotRoad.h"
#include "platform/physics/BoxCollider.h"
#include "run/HighwayFixture.h"
#include "run/highway/RoadRemover.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "run/highway/ZEP_TrafficCarController.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "scenes/templates/Highway.h"
#include "support/EngineFixture.h"

using namespace eng;
using highwaytest::HighwayTest;

namespace {

std::vector<float> SegmentZs() {
  std::vector<float> zs;
  for (auto& r : ZEP_RoadPooling::Instance()->roads) zs.push_back(r->transform()->position().z);
  std::sort(zs.begin(), zs.end());
  return zs;
}

int CountTagged(const char* tag) {
  int n = 0;
  for (auto& o : Engine::current().objects())
    if (o->alive() && o->CompareTag(tag)) ++n;
  return n;
}

int CountFencePieces() {
  return static_cast<int>(FindObjectsOfType<RoadRemover>(true).size());
}

TEST_F(HighwayTest, FirstFrameLaysOutRoadTrafficAndPickupsAhead) {
  StartHighway();
  ZEP_RoadPooling* road = ZEP_RoadPooling::Instance();
  ASSERT_NE(nullptr, road);
  ASSERT_EQ(6u, road->roads.size());
  const std::vector<float> zs = SegmentZs();
  for (size_t i = 0; i < zs.size(); ++i) EXPECT_NEAR(62.4f * static_cast<float>(i), zs[i], 1e-3f);
  // Kinds interleaved: 1, 2, 3, 1, 2, 3.
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(std::string(scenes::kRoadKinds[i % 3]) + "(Clone)", road->roads[i]->name());
  EXPECT_EQ(car_->transform(), road->reference.get());

  ZEP_TrafficPooling* traffic = ZEP_TrafficPooling::Instance();
  ASSERT_EQ(2u, traffic->trafficCars.size());
  ASSERT_EQ(12u, traffic->_trafficCars.size());
  std::vector<float> laneX;
  for (auto& l : traffic->lines) laneX.push_back(l->position().x);
  for (auto& c : traffic->_trafficCars) {
    // Placed on the first frame: all ahead of the car, each on a lane.
    const Vector3 p = c->transform()->position();
    EXPECT_GT(p.z, 200.0f);
    EXPECT_NEAR(laneX[static_cast<size_t>(c->currentLine)], p.x, 1e-4f);
    EXPECT_EQ(LayerMask::NameToLayer("TrafficCar"), c->gameObject()->layer());
    EXPECT_EQ(LayerMask::NameToLayer("TrafficCarVolume"), c->triggerCollider->gameObject()->layer());
  }

  ZEP_CoinsPooling* coins = ZEP_CoinsPooling::Instance();
  ASSERT_EQ(3u, coins->pooledObjects.size());
  const char* tags[3] = {"Battery", "Boost", "HundredCoins"};
  for (size_t i = 0; i < 3; ++i) {
    GameObject* p = coins->pooledObjects[i].get();
    EXPECT_TRUE(p->CompareTag(tags[i]));
    EXPECT_EQ(coins->transform(), p->transform()->parent());
    const Vector3 at = p->transform()->position();
    EXPECT_GE(at.x, -6.0f);
    EXPECT_LE(at.x, 5.0f);
    EXPECT_GE(at.z, 100.0f);
    EXPECT_LT(at.z, 500.0f);
  }
  EXPECT_EQ(1, CountTagged("Boost"));
  EXPECT_EQ(1, CountTagged("RoadObject"));
  // The bot road waits, off, for a bot race.
  ASSERT_TRUE(ServerHandler::instance->botRoad);
  EXPECT_FALSE(ServerHandler::instance->botRoad->activeSelf());
  EXPECT_FALSE(BotRoad::instance);
}

TEST_F(HighwayTest, SegmentsStayAheadOverALongDrive) {
  StartHighway();
  Kinematic(0);
  std::vector<const GameObject*> first;
  for (auto& r : ZEP_RoadPooling::Instance()->roads) first.push_back(r.get());
  bool fine = Drive(4000, 70, [&] {
    const std::vector<float> zs = SegmentZs();
    const float carZ = z();
    // The car is on the row, the row is one piece, and it reaches well ahead.
    const bool under = std::any_of(zs.begin(), zs.end(), [&](float s) { return std::fabs(s - carZ) <= 31.2f; });
    bool contiguous = true;
    for (size_t i = 1; i < zs.size(); ++i) contiguous = contiguous && std::fabs(zs[i] - zs[i - 1] - 62.4f) < 0.05f;
    const bool ahead = zs.back() + 31.2f > carZ + 240;
    EXPECT_TRUE(under && contiguous && ahead) << "car at z " << carZ << ", row " << zs.front() << " .. " << zs.back();
    return under && contiguous && ahead;
  });
  EXPECT_TRUE(fine);
  std::vector<const GameObject*> now;
  for (auto& r : ZEP_RoadPooling::Instance()->roads) now.push_back(r.get());
  EXPECT_EQ(first, now);  // the same six segments, moved
}

TEST_F(HighwayTest, TenKilometresRecycleInPlaceAndSpawnedThingsStayBounded) {
  StartHighway();
  Kinematic(0);
  const auto traffic = ObjectsWith<ZEP_TrafficCarController>();
  ASSERT_EQ(12u, traffic.size());

  Ref<GameObject> firstObstacle = GameObject::FindWithTag("RoadObject");
  ASSERT_TRUE(firstObstacle);
  // Held by reference too: an address alone may be reused by an object made later.
  std::vector<Ref<GameObject>> pooled;
  for (auto& c : ZEP_TrafficPooling::Instance()->_trafficCars) pooled.emplace_back(c->gameObject());
  for (auto& r : ZEP_RoadPooling::Instance()->roads) pooled.push_back(r);
  for (auto& p : ZEP_CoinsPooling::Instance()->pooledObjects) pooled.push_back(p);
  size_t fewest = LiveObjects().size(), most = fewest;
  int mostObstacles = 0, mostFences = 0, obstaclesSeen = 0, fencesSeen = 0;
  // Counted by reference: a live reference never matches an object made after it died.
  auto seen = [](std::vector<Ref<GameObject>>& known, GameObject* go) {
    std::erase_if(known, [](const Ref<GameObject>& r) { return !r; });
    for (auto& r : known)
      if (r.get() == go) return false;
    known.emplace_back(go);
    return true;
  };
  std::vector<Ref<GameObject>> obstacles, fences;
  Drive(10000, 100, [&] {
    const size_t n = LiveObjects().size();
    fewest = std::min(fewest, n);
    most = std::max(most, n);
    mostObstacles = std::max(mostObstacles, CountTagged("RoadObject"));
    mostFences = std::max(mostFences, CountFencePieces());
    if (GameObject* o = GameObject::FindWithTag("RoadObject")) obstaclesSeen += seen(obstacles, o);
    for (RoadRemover* r : FindObjectsOfType<RoadRemover>()) fencesSeen += seen(fences, r->gameObject());
    return true;
  });
  // Pooled things are the same objects, all still there; no copy was made on the way.
  EXPECT_EQ(traffic, ObjectsWith<ZEP_TrafficCarController>());
  for (auto& r : pooled) EXPECT_TRUE(r);
  EXPECT_EQ(12u, FindObjectsOfType<ZEP_TrafficCarController>(true).size());
  EXPECT_EQ(3u, ZEP_CoinsPooling::Instance()->pooledObjects.size());
  EXPECT_EQ(6u, ZEP_RoadPooling::Instance()->roads.size());
  // Obstacles were swept and replaced one for one; fences were laid and taken away again.
  EXPECT_FALSE(firstObstacle);
  EXPECT_GT(obstaclesSeen, 20);
  EXPECT_LE(mostObstacles, 2);
  EXPECT_GT(fencesSeen, 20);
  EXPECT_LE(mostFences, 4);
  // Everything together stays within a few objects of where it started.
  EXPECT_LE(most - fewest, 40u) << fewest << " .. " << most;
  // And the stream still runs around the car: traffic and pickups lie about it, not behind.
  int drivingAhead = 0;
  for (auto& c : ZEP_TrafficPooling::Instance()->_trafficCars) {
    const float cz = c->transform()->position().z;
    EXPECT_GT(cz, z() - 200);
    EXPECT_LT(cz, z() + 800);
    if (c->gameObject()->activeSelf() && cz > z()) ++drivingAhead;
  }
  EXPECT_GE(drivingAhead, 6);
  for (auto& p : ZEP_CoinsPooling::Instance()->pooledObjects) {
    EXPECT_TRUE(p->activeSelf());
    EXPECT_GT(p->transform()->position().z, z() - 30);
  }
}

TEST_F(HighwayTest, ASeededRunReplaysTheSameStream) {
  auto run = [&] {
    StartHighway();
    Kinematic(0);
    Drive(600, 40);
    std::vector<Vector3> at;
    for (auto& c : ZEP_TrafficPooling::Instance()->_trafficCars) at.push_back(c->transform()->position());
    for (auto& p : ZEP_CoinsPooling::Instance()->pooledObjects) at.push_back(p->transform()->position());
    for (auto& o : engine().objects())
      if (o->alive() && o->CompareTag("RoadObject")) at.push_back(o->transform()->position());
    return at;
  };
  const std::vector<Vector3> first = run();
  // The same seed on a fresh engine, as a second start of the program.
  ZEP_Properties::ForgetCached();
  ZEP_PlayerVehicles::ForgetCached();
  StartEngine();
  scenes::RegisterAll(engine());
  const std::vector<Vector3> second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

class RoadPoolWorld : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    scenes::RegisterHighway(engine());
    sink_ = Debug::AddSink([this](LogType t, const std::string& line) {
      if (t == LogType::Error) errors.push_back(line);
    });
  }
  void TearDown() override {
    Debug::RemoveSink(sink_);
    EngineTest::TearDown();
  }
  ZEP_RoadPooling* MakePool(std::vector<PrefabRef> kinds, Transform* reference) {
    engine().BeginBuild();
    auto* pool = GameObject::Create("Highway RoadGroup")->AddComponent<ZEP_RoadPooling>();
    for (auto& k : kinds) pool->roadObjects.push_back({k});
    engine().EndBuild();
    pool->reference = reference;
    return pool;
  }
  std::vector<std::string> errors;

 private:
  int sink_ = 0;
};

TEST_F(RoadPoolWorld, SegmentJumpsTheWholeRowOnceTheReferenceIsPastIt) {
  Transform* ref = GameObject::Create("Reference")->transform();
  ZEP_RoadPooling* pool = MakePool({engine().FindPrefab(scenes::kRoadKinds[0]), engine().FindPrefab(scenes::kRoadKinds[1]),
                                    engine().FindPrefab(scenes::kRoadKinds[2])}, ref);
  ASSERT_EQ(6u, pool->roads.size());
  EXPECT_EQ(std::vector<float>(3, 62.4f), pool->roadLength);
  EXPECT_EQ(pool->transform(), pool->roads[0]->transform()->parent()->parent());  // under "All Roads"
  ref->setPosition({0, 0, 65.52f});
  Frames(1);
  EXPECT_FLOAT_EQ(0, pool->roads[0]->transform()->position().z);  // not strictly past
  ref->setPosition({0, 0, 65.53f});
  Frames(1);
  EXPECT_NEAR(374.4f, pool->roads[0]->transform()->position().z, 1e-3f);
  EXPECT_NEAR(62.4f, pool->roads[1]->transform()->position().z, 1e-3f);
  // Stopped while animateNow is off.
  pool->animateNow = false;
  ref->setPosition({0, 0, 200});
  Frames(1);
  EXPECT_NEAR(62.4f, pool->roads[1]->transform()->position().z, 1e-3f);
}

TEST_F(RoadPoolWorld, MissingRoadTemplatesAreReportedAtLoadAndLeftOut) {
  Transform* ref = GameObject::Create("Reference")->transform();
  ZEP_RoadPooling* pool = MakePool({engine().FindPrefab(scenes::kRoadKinds[0]), nullptr}, ref);
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::string::npos, errors[0].find("road kind 1"));
  ASSERT_EQ(2u, pool->roads.size());  // the one good kind, twice
  EXPECT_NEAR(62.4f, pool->roads[1]->transform()->position().z, 1e-3f);
  ref->setPosition({0, 0, 70});
  Frames(1);
  EXPECT_NEAR(124.8f, pool->roads[0]->transform()->position().z, 1e-3f);
  // No kinds at all: no road, and nothing breaks as the reference moves on.
  ZEP_RoadPooling* empty = MakePool({}, ref);
  EXPECT_TRUE(empty->roads.empty());
  EXPECT_EQ(2u, errors.size());
  ref->setPosition({0, 0, 500});
  Frames(2);
}

}  // namespace

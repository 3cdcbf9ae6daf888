// The traffic stream: group sizes and spacing, re-alignment ahead of the player (and not onto
// another car), slowing for what is in the look-ahead box, and the crash stop with hazards.
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Light.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/ZEP_Properties.h"
#include "run/highway/ZEP_TrafficCarController.h"
#include "run/highway/ZEP_TrafficPooling.h"
#include "scenes/templates/Highway.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class TrafficWorld : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    ZEP_Properties::ForgetCached();
    ZEP_GameplayHandler::OnPlayerSpawned.Clear();
    auto props = std::make_shared<ZEP_Properties>();
    props->trafficCarsLayer = "TrafficCar";
    engine().RegisterResource(ZEP_Properties::resourceName, typeid(ZEP_Properties), props);
    scenes::RegisterHighway(engine());
    player = GameObject::Create("Player")->transform();
  }
  void TearDown() override {
    ZEP_Properties::ForgetCached();
    EngineTest::TearDown();
  }
  // A pool with the given lanes and one group of the first traffic template.
  ZEP_TrafficPooling* MakePool(std::vector<float> laneX, int nextTurnMin, float rate = 0.1f,
                               bool withTemplate = true) {
    engine().BeginBuild();
    GameObject* go = GameObject::Create("Traffic Pooling");
    auto* pool = go->AddComponent<ZEP_TrafficPooling>();
    for (float x : laneX) {
      GameObject* lane = GameObject::Create("Lane");
      lane->transform()->setPosition({x, 0, 0});
      pool->lines.emplace_back(lane->transform());
    }
    ZEP_TrafficPooling::TrafficCars group;
    if (withTemplate) group.trafficCar = engine().FindPrefab(scenes::kTrafficKinds[0]);
    group.nextTurnMin = nextTurnMin;
    pool->trafficCars.push_back(group);
    pool->TrafficRate = rate;
    engine().EndBuild();
    pool->playerVehicle = player;
    return pool;
  }
  // A traffic car straight from its template, placed and switched on.
  ZEP_TrafficCarController* Car(Vector3 at) {
    GameObject* go = Instantiate(engine().FindPrefab(scenes::kTrafficKinds[0]));
    go->transform()->SetPositionAndRotation(at, Quaternion::identity());
    auto* c = go->GetComponent<ZEP_TrafficCarController>();
    c->OnReAligned();
    return c;
  }
  // A fixed box standing on the road, on the named layer.
  GameObject* Block(Vector3 at, const char* layer) {
    GameObject* go = GameObject::Create("Block");
    go->transform()->setPosition(at);
    go->setLayer(LayerMask::NameToLayer(layer));
    go->AddComponent<BoxCollider>()->setSize({1.8f, 1.5f, 4.4f});
    return go;
  }
  int FramesFor(float s) const { return static_cast<int>(s / frameTime_) + 1; }

  Transform* player = nullptr;
};

TEST_F(TrafficWorld, GroupSizeAndSpacingFollowTheGroupValues) {
  struct Case {
    int nextTurnMin;
    float rate;
    size_t cars;
    float spacing;
  };
  // The longest spacing is the default 50.
  const Case cases[] = {{20, 0.1f, 6, 47}, {25, 0.1f, 5, 47.5f}, {50, 0.0f, 3, 50}, {50, 1.0f, 3, 50}, {20, 1.0f, 6, 20}};
  for (const Case& c : cases) {
    ZEP_TrafficPooling* pool = MakePool({1.75f}, c.nextTurnMin, c.rate);
    ZEP_TrafficPooling::TrafficCars& g = pool->trafficCars[0];
    g.Init(*pool);
    ASSERT_EQ(c.cars, g.vehichles.size()) << c.nextTurnMin;
    EXPECT_FLOAT_EQ(200, g.lastZPos);
    for (auto& v : g.vehichles) EXPECT_FALSE(v->activeSelf());  // off until first placed
    Frames(1);
    EXPECT_FLOAT_EQ(200 + c.spacing * static_cast<float>(c.cars), g.lastZPos) << c.nextTurnMin << " " << c.rate;
    Destroy(pool->gameObject());
    Frames(1);
  }
}

TEST_F(TrafficWorld, LeftBehindCarComesBackAheadNeverOntoAnotherCar) {
  ZEP_TrafficPooling* pool = MakePool({1.75f}, 50, 0);  // one lane, 3 cars, 50 m apart
  ZEP_TrafficPooling::TrafficCars& g = pool->trafficCars[0];
  g.Init(*pool);
  Frames(1);
  GameObject* cars[3] = {g.vehichles[0].get(), g.vehichles[1].get(), g.vehichles[2].get()};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(cars[i]->activeSelf());
    EXPECT_FLOAT_EQ(1.75f, cars[i]->transform()->position().x);
    EXPECT_NEAR(240 + 50 * i, cars[i]->transform()->position().z, 0.5f);
  }
  // Freeze the stream where it stands: only re-alignment moves the cars from here on.
  auto hold = [&] {
    for (GameObject* c : cars) c->GetComponent<ZEP_TrafficCarController>()->speedRange = {0, 0};
  };
  hold();
  Frames(5);
  const float z0 = cars[0]->transform()->position().z;
  player->setPosition({0, 0, z0 + 10});
  Frames(1);
  EXPECT_FLOAT_EQ(z0, cars[0]->transform()->position().z);  // exactly 10 m behind: stays
  player->setPosition({0, 0, z0 + 10.01f});
  Frames(1);
  EXPECT_NEAR(350 + 40, cars[0]->transform()->position().z, 1e-3f);  // lastZPos + 40
  EXPECT_TRUE(cars[0]->activeSelf());

  // The next one would land 5 m behind car 0, in the same lane: it goes off and keeps the place.
  g.lastZPos = 390 - 45;
  const float z1 = cars[1]->transform()->position().z;
  player->setPosition({0, 0, z1 + 10.5f});
  Frames(1);
  EXPECT_NEAR(385, cars[1]->transform()->position().z, 1e-3f);
  EXPECT_FALSE(cars[1]->activeSelf());
  EXPECT_TRUE(cars[0]->activeSelf());
  // Once the player passes that place it comes back, ahead and clear of the others.
  player->setPosition({0, 0, 396});
  Frames(1);
  ASSERT_TRUE(cars[1]->activeSelf());
  const float back = cars[1]->transform()->position().z;
  EXPECT_GT(back, 396);
  for (GameObject* other : {cars[0], cars[2]}) {
    if (other->activeSelf()) {
      EXPECT_GT(std::fabs(other->transform()->position().z - back), 17.6f);
    }
  }
}

TEST_F(TrafficWorld, CarSlowsForACarInItsBoxAndStopsShortOfIt) {
  ZEP_TrafficCarController* behind = Car({1.75f, 0.8f, 0});
  ZEP_TrafficCarController* free = Car({-1.75f, 0.8f, 0});
  GameObject* parked = Block({1.75f, 0.8f, 15}, "TrafficCar");
  Frames(FramesFor(0.5f));
  EXPECT_NEAR(15, behind->distance, 1.0f);
  EXPECT_TRUE(behind->brakingOn);
  EXPECT_FLOAT_EQ(50, free->distance);
  EXPECT_FALSE(free->brakingOn);
  Frames(FramesFor(3));
  EXPECT_GT(free->rigid->velocity().z, 5.0f);
  EXPECT_LT(behind->rigid->velocity().z, 2.0f);
  // It crept up to 10 m and stopped there: no crash.
  EXPECT_LT(behind->transform()->position().z, parked->transform()->position().z - 4.4f);
  EXPECT_FALSE(behind->immobilized);
  EXPECT_EQ(ZEP_TrafficCarController::SignalsOn::Off, behind->signalsOn);
  // Something on no watched layer is not looked at.
  ZEP_TrafficCarController* blind = Car({5.25f, 0.8f, 0});
  Block({5.25f, 0.8f, 15}, "Default");
  Frames(FramesFor(0.3f));
  EXPECT_FLOAT_EQ(50, blind->distance);
}

TEST_F(TrafficWorld, CrashAfterTheGraceStopsTheCarWithHazards) {
  // Straight into a box the car does not look out for.
  ZEP_TrafficCarController* car = Car({1.75f, 0.8f, 0});
  Block({1.75f, 0.8f, 9}, "Default");
  ASSERT_TRUE(FramesUntil([&] { return car->immobilized; }, FramesFor(6)));
  EXPECT_GE(car->spawnProtection, 0.5f);
  EXPECT_EQ(ZEP_TrafficCarController::SignalsOn::All, car->signalsOn);
  // Hazards: every signal light on for half a second, off for half a second.
  int on = 0, off = 0;
  for (int i = 0; i < FramesFor(2); ++i) {
    Frames(1);
    const float v = car->signalLights[0]->intensity;
    for (auto& l : car->signalLights) EXPECT_FLOAT_EQ(v, l->intensity);
    (v > 0.5f ? on : off) += 1;
  }
  EXPECT_NEAR(on, off, 4);
  EXPECT_LT(car->rigid->velocity().magnitude(), 3.0f);
  car->OnReAligned();
  EXPECT_FALSE(car->immobilized);
  EXPECT_EQ(ZEP_TrafficCarController::SignalsOn::Off, car->signalsOn);
}

TEST_F(TrafficWorld, CrashWithinTheGraceLeavesTheCarDriving) {
  ZEP_TrafficCarController* car = Car({1.75f, 0.8f, 0});
  Collision hit;
  car->OnCollisionEnter(hit);
  EXPECT_FALSE(car->immobilized);
  Frames(FramesFor(0.6f));
  car->OnCollisionEnter(hit);
  EXPECT_TRUE(car->immobilized);
}

TEST_F(TrafficWorld, BadSceneDataMakesNoCarsOrLeavesThemOff) {
  // No template, or a shortest spacing of 0: the group makes nothing (no division by zero).
  for (auto* pool : {MakePool({1.75f}, 20, 0.1f, false), MakePool({1.75f}, 0)}) {
    pool->trafficCars[0].Init(*pool);
    EXPECT_TRUE(pool->trafficCars[0].vehichles.empty());
  }
  // No lanes: cars are made but stay off, wherever the player drives.
  ZEP_TrafficPooling* pool = MakePool({}, 20);
  pool->trafficCars[0].Init(*pool);
  ASSERT_EQ(6u, pool->trafficCars[0].vehichles.size());
  for (float zz : {0.0f, 500.0f, 2000.0f}) {
    player->setPosition({0, 0, zz});
    Frames(2);
  }
  for (auto& v : pool->trafficCars[0].vehichles) EXPECT_FALSE(v->activeSelf());
}

}  // namespace

// The pickup pool: missed pickups come back ahead, the placement rule follows the level's top
// speed, and the pool's other re-placement passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "run/HighwayFixture.h"
#include "platform/scene/Material.h"
#include "platform/scene/Renderer.h"
#include "run/highway/ZEP_CoinsPooling.h"
#include "run/highway/ZEP_CollectableObjects.h"
#include "platform/physics/Rigidbody.h"
#include "run/effects/skyParalax.h"

using namespace eng;
using highwaytest::HighwayTest;

namespace {

GameObject* Pooled(const char* tag) {
  for (auto& p : ZEP_CoinsPooling::Instance()->pooledObjects)
    if (p && p->CompareTag(tag)) return p.get();
  return nullptr;
}

TEST_F(HighwayTest, MissedPickupComesBackAheadOnceTheSweeperPassesIt) {
  StartHighway();
  // Nearest first, so each is still ahead when its turn comes.
  std::vector<GameObject*> order = {Pooled("Battery"), Pooled("Boost"), Pooled("HundredCoins")};
  ASSERT_EQ(3, std::count_if(order.begin(), order.end(), [](GameObject* g) { return g != nullptr; }));
  std::sort(order.begin(), order.end(), [](GameObject* a, GameObject* b) {
    return a->transform()->position().z < b->transform()->position().z;
  });
  for (GameObject* pickup : order) {
    const std::string tag = pickup->tag();
    SCOPED_TRACE(tag);
    const Vector3 at = pickup->transform()->position();
    // Five metres to its side: the car cannot take it.
    Kinematic(at.x > 0 ? at.x - 5 : at.x + 5);
    const float energy = ZEP_PlayerHandler::totalEnergy, points = car_->totalCoins;
    const int boosts = car_->boost;
    // The sweeper (2 m deep) rides 30 m behind the car; the pickup is 2 m deep.
    ASSERT_TRUE(Drive(at.z + 27 - z(), 40));
    EXPECT_FLOAT_EQ(at.z, pickup->transform()->position().z);  // not yet swept
    ASSERT_TRUE(Drive(6, 40));
    EXPECT_TRUE(pickup->activeSelf());
    const Vector3 now = pickup->transform()->position();
    EXPECT_GE(now.z, at.z + 300);
    EXPECT_GE(now.x, -6.0f);
    EXPECT_LE(now.x, 5.0f);
    if (tag == "Battery") {
      EXPECT_LE(ZEP_PlayerHandler::totalEnergy, energy);
    }
    if (tag == "Boost") {
      EXPECT_EQ(boosts, car_->boost);
    }
    if (tag == "HundredCoins") {
      EXPECT_FLOAT_EQ(points, car_->totalCoins);
    }
  }
}

TEST_F(HighwayTest, PlacementFollowsTheLevelTopSpeed) {
  StartHighway();
  struct Case {
    float levelSpeed;
    const char* tag;
    int dMin, dMax;  // the distance before doubling, upper end included
  };
  const Case cases[] = {{100, "Battery", 180, 299}, {100, "Boost", 140, 199}, {100, "HundredCoins", 50, 299},
                        {150, "Battery", 270, 449}, {150, "Boost", 210, 299}, {150, "HundredCoins", 75, 349},
                        {150, "Untagged", 0, 0}};
  GameObject* probe = GameObject::Create("Probe");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.levelSpeed));
    run().gameLevel = 0;
    run().levelSpeed[0] = c.levelSpeed;
    probe->setTag(c.tag);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
      probe->transform()->setPosition({0, 0.5f, 0});
      probe->SetActive(false);
      ZEP_CoinsPooling::Instance()->SetNewPos(probe);
      ASSERT_TRUE(probe->activeSelf());
      const Vector3 p = probe->transform()->position();
      ASSERT_GE(p.x, -6.0f);
      ASSERT_LE(p.x, 5.0f);
      ASSERT_FLOAT_EQ(0.5f, p.y);
      lo = std::min(lo, p.z);
      hi = std::max(hi, p.z);
    }
    // d x (1 or 2) + 300..599.
    EXPECT_GE(lo, static_cast<float>(c.dMin + 300));
    EXPECT_LE(hi, static_cast<float>(2 * c.dMax + 599));
    EXPECT_LT(lo, static_cast<float>(c.dMin + 300 + 60));
    EXPECT_GT(hi, static_cast<float>(2 * c.dMax + 599 - 120));
  }
}

TEST_F(HighwayTest, PoolTriggerAndAnimatePassReplaceThePooledPickups) {
  StartHighway();
  ZEP_CoinsPooling* pool = ZEP_CoinsPooling::Instance();
  std::vector<float> before;
  for (auto& p : pool->pooledObjects) before.push_back(p->transform()->position().z);
  // A sweeper entering the pool's own trigger sends every pooled pickup ahead.
  GameObject* sweeper = GameObject::Find("Pickup Sweeper");
  ASSERT_NE(nullptr, sweeper);
  pool->OnTriggerEnter(sweeper->GetComponent<Collider>());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(pool->pooledObjects[i]->activeSelf());
    EXPECT_GE(pool->pooledObjects[i]->transform()->position().z, before[i] + 300);
  }
  // The alternative pass: a pickup left 30 m (battery) or 20 m behind lands in one of the first
  // three pool lanes, its range ahead of the car.
  pool->batteryRandomRange = {50, 60};
  pool->boostRandomRange = {70, 80};
  pool->oraniumRandomRange = {90, 100};
  const float carZ = z();
  pool->pooledObjects[0]->transform()->setPosition({0, 0.5f, carZ - 31});
  pool->pooledObjects[1]->transform()->setPosition({0, 0.5f, carZ - 19});  // not far enough
  pool->pooledObjects[2]->transform()->setPosition({0, 0.5f, carZ - 21});
  pool->AnimateObjects();
  const Vector3 b = pool->pooledObjects[0]->transform()->position();
  EXPECT_GE(b.z, carZ + 50);
  EXPECT_LE(b.z, carZ + 60);
  bool onLane = false;
  for (size_t i = 0; i < 3; ++i) onLane = onLane || std::fabs(pool->trafficCarsSpawnLines[i]->position().x - b.x) < 1e-4f;
  EXPECT_TRUE(onLane);
  EXPECT_FLOAT_EQ(carZ - 19, pool->pooledObjects[1]->transform()->position().z);
  EXPECT_GE(pool->pooledObjects[2]->transform()->position().z, carZ + 90);
  // A reversed range lands at its lower end instead of drawing from nowhere.
  pool->oraniumRandomRange = {100, 90};
  pool->pooledObjects[2]->transform()->setPosition({0, 0.5f, carZ - 21});
  pool->AnimateObjects();
  EXPECT_FLOAT_EQ(carZ + 100, pool->pooledObjects[2]->transform()->position().z);
}

TEST_F(HighwayTest, HandPlacedPickupsAreTaggedByNameAndSpinNearTheCar) {
  StartHighway();
  Kinematic(0);
  engine().BeginBuild();
  GameObject* group = GameObject::Create("Collectables");
  auto* spinner = group->AddComponent<ZEP_CollectableObjects>();
  const char* names[] = {"Battery Name", "25 Coins Name", "50 Coins Name", "100 Coins Name", "500 Coins Name", "Rock"};
  std::vector<GameObject*> kids;
  for (int i = 0; i < 6; ++i) {
    GameObject* c = GameObject::Create(names[i]);
    c->transform()->SetParent(group->transform(), false);
    c->transform()->setLocalPosition({0, 0.5f, i < 5 ? 20.0f : 30.0f});
    kids.push_back(c);
  }
  kids[5]->setTag("Bonus");
  GameObject* far = GameObject::Create("Battery Name");
  far->transform()->SetParent(group->transform(), false);
  far->transform()->setLocalPosition({0, 0.5f, 500});
  engine().EndBuild();
  Frames(FramesFor(1));
  const char* tags[] = {"Battery", "TwentyFiveCoins", "FiftyCoins", "HundredCoins", "FiveHundredCoins", "Bonus"};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(kids[i]->CompareTag(tags[i])) << names[i];
  EXPECT_EQ(7u, spinner->collectableObjects.size());
  EXPECT_EQ(2u, spinner->batteries.size());
  // Within 50 m they turn about the vertical; the far one stands still.
  EXPECT_GT(std::fabs(kids[0]->transform()->eulerAngles().y), 1.0f);
  EXPECT_GT(std::fabs(kids[5]->transform()->eulerAngles().y), 1.0f);
  EXPECT_FLOAT_EQ(0, far->transform()->eulerAngles().y);
}

TEST_F(HighwayTest, BackdropScrollsWithSpeedAndStandsStillAtFactorZero) {
  StartHighway();
  GameObject* hills = GameObject::Create("Mountains");
  hills->AddComponent<MeshRenderer>();
  auto* sky = hills->AddComponent<skyParalax>();
  for (int i = 0; i < 30; ++i) {
    car_->rigid->setVelocity({0, 0, 28});
    Frames(1);
  }
  const float moved = sky->mountainPos;
  EXPECT_GT(moved, 1.0f);
  // A step per frame of speed (km/h) x 0.3 / 4,000,000.
  EXPECT_NEAR(car_->speed * 0.3f / 4000000.0f, sky->Speed, 0.2f * sky->Speed);
  EXPECT_FLOAT_EQ(moved, hills->GetComponent<MeshRenderer>()->material()->GetTextureOffset("_MainTex").x);
  skyParalax::mountainSpeedFactor = 0;
  Frames(3);
  EXPECT_FLOAT_EQ(moved, sky->mountainPos);
  skyParalax::mountainSpeedFactor = 0.3f;
}

}  // namespace

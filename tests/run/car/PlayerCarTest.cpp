// The player car's logic: pickups and hazards by tag, the battery, damage and the wreck, the
// point multiplier and the stored coin total.
#include <climits>

#include "platform/scene/AudioSource.h"
#include "platform/scene/Material.h"
#include "run/PlayerCarFixture.h"
#include "run/menus/ZEP_MenuHandlerGameplay.h"

namespace cartest {
namespace {

// PickupAtCar goes through the physics, so its effect shows only after a frame; Hit calls the
// collision handler itself, so health can be read on the next line.
class PlayerCar : public CarWorld {
 protected:
  // A trigger with `tag` where the car is; the next physics step makes the car enter it.
  GameObject* PickupAtCar(const std::string& tag, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(tag);
    if (parent) go->transform()->SetParent(parent, false);
    go->setTag(tag);
    go->transform()->setPosition(pos());
    auto* box = go->AddComponent<BoxCollider>();
    box->setSize({2, 2, 2});
    box->setIsTrigger(true);
    return go;
  }
  // A hit as the physics reports it.
  void Hit(const char* layer, float relativeSpeed) {
    GameObject* other = GameObject::Create("Other");
    other->setLayer(LayerMask::NameToLayer(layer));
    Collision c;
    c.gameObject = other;
    c.relativeVelocity = {0, 0, relativeSpeed};
    car->OnCollisionEnter(c);
  }
};

TEST_F(PlayerCar, PickupsAndHazardsActByTagOncePerPickup) {
  Build();
  StartRun();
  DriveOff(6);  // past the health grace period of the car's creation
  // Starting at 50 leaves room for the battery's 33 below the cap of 100; a start above 67 would
  // hide part of the gain.
  ZEP_PlayerHandler::totalEnergy = 50;
  struct Row {
    const char* tag;
    float coins;
    float energy;  // change of the battery (before this step's drain)
    int health;
    int boost;
    bool hidden;
  } rows[] = {
      {"TwentyFiveCoins", 25, 0, 0, 0, true},
      {"FiftyCoins", 50, 0, 0, 0, true},
      {"FiveHundredCoins", 500, 0, 0, 0, true},
      {"HundredCoins", 100, 0, 0, 0, true},  // multiplier 1 at this speed
      {"Battery", 0, 33, 0, 0, true},
      {"Boost", 0, 0, 0, 1, true},
      {"Barrel", 0, 0, -1, 0, false},
      {"Untagged", 0, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    const float coins = car->totalCoins;
    const float energy = ZEP_PlayerHandler::totalEnergy;
    const int health = car->Health();
    const int boost = car->boost;
    Ref<GameObject> pickup = PickupAtCar(r.tag);
    Frames(1);
    // The hundred coins are multiplied by the speed band's factor. Up to 140 km/h it is 1; just
    // above, 1.1 would pay 110 and fail the row.
    ASSERT_LT(cc->speed, 140);
    EXPECT_FLOAT_EQ(r.coins, car->totalCoins - coins) << r.tag;
    // The tolerance covers the drain of the step: at most 1 unit a second, so about 0.017 in one
    // frame.
    EXPECT_NEAR(r.energy, ZEP_PlayerHandler::totalEnergy - energy, 0.05f) << r.tag;
    EXPECT_EQ(r.health, car->Health() - health) << r.tag;
    EXPECT_EQ(r.boost, car->boost - boost) << r.tag;
    EXPECT_EQ(r.hidden, !pickup->activeSelf()) << r.tag;
    engine().Destroy(pickup.get());
    Frames(1);
  }
  // A second barrel within the grace period of the first changes nothing.
  Ref<GameObject> barrel = PickupAtCar("Barrel");
  Frames(1);
  // The car began with 6, the Barrel row took one, and this hit came only a few frames later, so 5
  // remains.
  EXPECT_EQ(5, car->Health());
  EXPECT_TRUE(car->barrelExplosion->isPlaying());

  // Wreck parts: a "Chunk" hides its parent, a "Chunk2" destroys it.
  GameObject* row1 = GameObject::Create("Row1");
  GameObject* row2 = GameObject::Create("Row2");
  PickupAtCar("Chunk", row1->transform());
  Frames(1);
  EXPECT_FALSE(row1->activeSelf());
  // The Ref turns false once the object is destroyed, which the raw pointer row2 could not show.
  Ref<GameObject> second(row2);
  PickupAtCar("Chunk2", row2->transform());
  Frames(2);
  EXPECT_FALSE(second);
  EXPECT_TRUE(run->gameStarted);
}

TEST_F(PlayerCar, NothingIsTakenBeforeTheRunStarts) {
  Build();
  StartRun();
  DriveOff();
  run->gameStarted = false;
  Ref<GameObject> coin = PickupAtCar("FiftyCoins");
  Frames(2);
  EXPECT_EQ(0, car->totalCoins);
  EXPECT_TRUE(coin->activeSelf());
}

TEST_F(PlayerCar, TheMagicBoxWinsAndADeadZoneEndsTheRun) {
  Build();
  StartRun();
  DriveOff();
  Ref<GameObject> box = PickupAtCar("MagicBox");
  Frames(1);
  EXPECT_FLOAT_EQ(5000, car->totalCoins);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_FALSE(cc->canControl);
  EXPECT_FALSE(run->gameStarted);

  // The box has already cleared both flags, so they are set again; otherwise the checks after the
  // dead zone would pass without it doing anything.
  run->gameStarted = true;
  cc->gameObject()->SendMessage("EnableController", {}, false);
  PickupAtCar("DeadZone");
  Frames(1);
  EXPECT_FALSE(cc->canControl);
  EXPECT_FALSE(run->gameStarted);
  Frames(2);
  EXPECT_TRUE(run->isGameover);
}

TEST_F(PlayerCar, TheBatteryDrainsWithSpeedAndAnEmptyOneEndsTheRun) {
  Build();
  StartRun();
  DriveOff(6);
  // Half rate at 30 km/h.
  cc->gasInput = 0;
  // At 30 km/h the drain is 0.5 a second, so 50 becomes 49.5; the gas is released so that the car
  // does not gain speed and drain more.
  Teleport({0, pos().y, pos().z}, {0, 0, 30 / 3.6f});
  ZEP_PlayerHandler::totalEnergy = 50;
  Frames(FramesFor(1));
  EXPECT_NEAR(49.5f, ZEP_PlayerHandler::totalEnergy, 0.08f);
  // A battery pickup near full is kept at 100.
  ZEP_PlayerHandler::totalEnergy = 90;
  PickupAtCar("Battery");
  Frames(1);
  EXPECT_NEAR(100, ZEP_PlayerHandler::totalEnergy, 0.05f);

  // Full rate from 60 km/h: half a unit lasts half a second.
  cc->gasInput = 1;
  Teleport({0, pos().y, pos().z}, {0, 0, 80 / 3.6f});
  ZEP_PlayerHandler::totalEnergy = 0.5f;
  // After 0.4 s about 0.1 unit is left and the run goes on; 0.2 s later the charge would be -0.1,
  // but it is held at 0.
  Frames(FramesFor(0.4f));
  EXPECT_TRUE(run->gameStarted);
  Frames(FramesFor(0.2f));
  EXPECT_FALSE(run->gameStarted);
  EXPECT_EQ(0, ZEP_PlayerHandler::totalEnergy);
  EXPECT_FALSE(cc->canControl);
  EXPECT_FALSE(cc->engineRunning);
  Frames(2);
  EXPECT_TRUE(run->isGameover);
  EXPECT_TRUE(run->outOfFuelImg == nullptr || run->outOfFuelImg->activeSelf());
}

TEST_F(PlayerCar, TrafficHitsWearTheCarDownAndTheSixthWrecksIt) {
  Build();
  StartRun();
  DriveOff(6);
  Hit("TrafficCar", 9);  // too soft
  EXPECT_EQ(6, car->Health());
  Hit("TrafficCar", 15);
  EXPECT_EQ(5, car->Health());
  EXPECT_TRUE(car->carHit->isPlaying());
  // Three seconds lie inside the grace period and 5.2 s outside it, so the loop below waits long
  // enough for each hit to count.
  Frames(FramesFor(3));
  Hit("TrafficCar", 15);  // within the grace period: health stays, the smoke for it is shown
  EXPECT_EQ(5, car->Health());
  EXPECT_FALSE(car->damageSmoke1->activeSelf());
  for (int h = 4; h >= 1; --h) {
    Frames(FramesFor(5.2f));
    Hit("TrafficCar", 15);
    EXPECT_EQ(h, car->Health());
    EXPECT_EQ(h <= 4 && h > 2, car->damageSmoke1->activeSelf()) << h;
    EXPECT_EQ(h <= 2, car->damageSmoke2->activeSelf()) << h;
    EXPECT_EQ(h <= 2, car->repairCar) << h;
    EXPECT_TRUE(run->gameStarted);
  }
  Frames(FramesFor(5.2f));
  ZEP_PlayerHandler::totalEnergy = 100;
  Hit("TrafficCar", 15);
  EXPECT_EQ(0, car->Health());
  EXPECT_FALSE(run->gameStarted);
  EXPECT_FALSE(cc->canControl);
  EXPECT_TRUE(car->explosionEffect->activeSelf());
  EXPECT_FALSE(car->damageSmoke2->activeSelf());
  EXPECT_EQ(car->sukhteCar, car->sukhteMaterial->mainTexture());
  Frames(2);
  EXPECT_TRUE(run->isGameover);
}

TEST_F(PlayerCar, HealthShowsOnTheLampsAndTheCrackedGlass) {
  Build();
  auto* menu = GameObject::Create("Menu")->AddComponent<ZEP_MenuHandlerGameplay>();
  auto make = [](auto& list) {
    // New objects are active, so the hit has to switch off the overlays that do not belong to the
    // new health as well as leave the right ones on.
    for (auto& o : list) o = GameObject::Create("Overlay");
  };
  make(menu->DamageLamps);
  make(menu->DamageGlassSpeed);
  make(menu->DamageGlassOranium);
  make(menu->DamageGlassBoost);
  StartRun();
  DriveOff(6);
  // Setting health directly saves waiting out a grace period per hit. With 3 left, lamps 0 to 2
  // are lit, while of the glass overlays checked only number 3 shows.
  car->health = 4;
  Hit("TrafficCar", 15);  // to 3
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i < 3, menu->DamageLamps[i]->activeSelf()) << i;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(i == 3, menu->DamageGlassSpeed[i]->activeSelf()) << i;
    EXPECT_EQ(i == 3, menu->DamageGlassOranium[i]->activeSelf()) << i;
    EXPECT_EQ(i == 3, menu->DamageGlassBoost[i]->activeSelf()) << i;
  }
}

TEST_F(PlayerCar, FiveBoostPickupsRepairACarLeftWithTwo) {
  Build();
  StartRun();
  DriveOff(6);
  car->health = 3;
  // The last step down to 2 is a real hit, because the hit is what sets repairCar, as the traffic
  // test shows.
  Hit("TrafficCar", 15);
  ASSERT_EQ(2, car->Health());
  ASSERT_TRUE(car->repairCar);
  Frames(FramesFor(5.2f));  // the repair's health change needs the grace to be over
  for (int i = 0; i < 5; ++i) {
    Ref<GameObject> b = PickupAtCar("Boost");
    Frames(1);
    engine().Destroy(b.get());
    Frames(1);
  }
  EXPECT_EQ(6, car->Health());
  EXPECT_FALSE(car->repairCar);
  EXPECT_FALSE(car->damageSmoke2->activeSelf());
  // The repair does not use the pickups up: boost still counts all five.
  EXPECT_EQ(5, car->boost);
}

TEST_F(PlayerCar, ADestroyerWrecksTheCarAndEndsTheRunAFrameLater) {
  Build();
  StartRun();
  DriveOff(6);
  Teleport({0, pos().y, pos().z}, {0, 0, 20});
  Hit("TrafficCar", 15);  // starts a grace period: the wreck's change of health is dropped
  ASSERT_EQ(5, car->Health());
  Frames(FramesFor(1.1f));
  GameObject* wall = GameObject::Create("Wreck");
  wall->setLayer(LayerMask::NameToLayer("DestroyerObject"));
  // The wall is 20 m ahead and the car does about 20 m/s, so they meet in about a second, well
  // inside the 120 frames (2 s) and the grace period of the first hit.
  wall->transform()->setPosition({pos().x, 1, pos().z + 20});
  wall->AddComponent<BoxCollider>()->setSize({6, 2, 1});
  ASSERT_TRUE(FramesUntil([&] { return car->explosionEffect->activeSelf(); }, 120));
  EXPECT_EQ(5, car->Health());
  EXPECT_TRUE(car->explosionCar->isPlaying());
  EXPECT_EQ(car->sukhteWheels, car->sukhteMaterials[2]->mainTexture());
  // Unlike the wreck by lost health, which ends the run within the hit, this one leaves
  // gameStarted set when the explosion appears and clears it in a later frame.
  EXPECT_TRUE(run->gameStarted);
  Frames(2);
  EXPECT_FALSE(run->gameStarted);
  Frames(2);
  EXPECT_TRUE(run->isGameover);
}

TEST_F(PlayerCar, PointMultiplierFollowsTheSpeedBands) {
  Build(true, false);
  PlaceCar({0, 0.5f, 0});
  // No frames run in this test, so nothing overwrites the speed set by hand.
  car->speed = 0;
  EXPECT_EQ(0, car->SpeedMultiplier());  // nothing computed yet: a standing car scores nothing
  struct {
    // A band's upper edge belongs to it: 140 gives 1 and 140.5 gives 1.1. The row for 400 must
    // stay last, as the final check expects its factor of 3 to be kept.
    float kmh, mult;
  } bands[] = {{1, 1},      {140, 1},      {140.5f, 1.1f}, {180, 1.2f}, {200, 1.3f}, {220, 1.4f},
               {240, 1.5f}, {259, 2},      {280, 2.2f},    {300, 2.4f}, {320, 2.8f}, {400, 3}};
  for (auto& b : bands) {
    car->speed = b.kmh;
    EXPECT_FLOAT_EQ(b.mult, car->SpeedMultiplier()) << b.kmh;
  }
  car->speed = 0;
  EXPECT_FLOAT_EQ(3, car->SpeedMultiplier());  // standing keeps the last one
}

TEST_F(PlayerCar, TheStoredCoinTotalIsOneIntegerThatRunsAddTo) {
  Build(true, false);
  PlayerPrefs::SetInt("PlayerCoins", 1000);
  // The total is stored when the car is destroyed. 1000 plus 120.7 is kept as 1120, and 35 more
  // makes 1155; rounding up would give 1156.
  for (float coins : {120.7f, 35.0f}) {
    PlaceCar({0, 0.5f, 0});
    Frames(1);
    car->totalCoins = coins;
    engine().Destroy(car->gameObject());
    Frames(1);
  }
  EXPECT_EQ(1155, PlayerPrefs::GetInt("PlayerCoins", -1));
  EXPECT_EQ(-1.0f, PlayerPrefs::GetFloat("PlayerCoins", -1));  // never written as a float

  // Adding 100 would pass the largest int by 95, so the total stops at INT_MAX instead of wrapping
  // to a negative number.
  PlayerPrefs::SetInt("PlayerCoins", INT_MAX - 5);
  PlaceCar({0, 0.5f, 0});
  Frames(1);
  car->totalCoins = 100;
  engine().Destroy(car->gameObject());
  Frames(1);
  EXPECT_EQ(INT_MAX, PlayerPrefs::GetInt("PlayerCoins"));
}

}  // namespace
}  // namespace cartest

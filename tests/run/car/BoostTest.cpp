// The boost gauge and button on the game's car: pickups fill the gauge, the button gives a
// timed boost with a forward kick, and the world's pickup returns 20 s after the boost.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "run/car/Boost.h"
#include "run/PlayerCarFixture.h"
#include "scenes/templates/Hud.h"

using namespace eng;

namespace {

class BoostTest : public cartest::CarWorld {
 public:
  void SetUp() override {
    CarWorld::SetUp();
    Build();
    GameObject* hud = GameObject::Create("HUD");
    auto gauge = [&](const char* n) {
      GameObject* g = GameObject::Create(n);
      g->transform()->SetParent(hud->transform(), false);
      return g;
    };
    scenes::BuildHud({hud, gauge("SpeedoMeter"), gauge("FeulMeter"), gauge("BoostGauge"), gauge("DistanceCounter"),
                      GameObject::Create("Spawn")});
    pickup = GameObject::Create("BoostPickup");
    pickup->setTag("Boost");
    pickup->transform()->setPosition({0, 0.5f, 4000});
    pickupBox = pickup->AddComponent<BoxCollider>();
    pickupBox->setSize({2, 2, 2});
    pickupBox->setIsTrigger(true);
    StartRun();
    gauge_ = Boost::Instance();
    ASSERT_NE(nullptr, gauge_);
  }
  // Collects the pickup `n` times, one physics step apart (the pool would show it again).
  void Collect(int n) {
    for (int i = 0; i < n; ++i) {
      pickup->SetActive(true);
      car->OnTriggerEnter(pickupBox);
      const long long step = engine().fixedStepCount();
      FramesUntil([&] { return engine().fixedStepCount() != step; }, 10);
    }
  }
  bool Lamp(int i) { return gauge_->boostCount[i]->enabled(); }
  bool ButtonShown() { return gauge_->boostKeyOn->activeSelf(); }
  float LevelSpeed() { return run->levelSpeed[run->gameLevel]; }

  GameObject* pickup = nullptr;
  BoxCollider* pickupBox = nullptr;
  Boost* gauge_ = nullptr;
};

TEST_F(BoostTest, PickupsFillTheGaugeAndShowTheButtonFromThree) {
  ASSERT_EQ(20u, gauge_->boostCount.size());
  EXPECT_FLOAT_EQ(0, gauge_->boostLight->color().a);
  Collect(2);
  EXPECT_EQ(2, car->boost);
  EXPECT_EQ(2, gauge_->counter);
  EXPECT_TRUE(Lamp(1));
  EXPECT_TRUE(Lamp(2));
  EXPECT_FALSE(Lamp(3));
  EXPECT_FALSE(ButtonShown());
  Collect(1);
  EXPECT_TRUE(Lamp(3));
  EXPECT_TRUE(ButtonShown());
  EXPECT_NEAR(0.09f, gauge_->boostLight->color().a, 1e-5f);
  EXPECT_TRUE(pickupBox->enabled());
  // A hidden button starts nothing.
  gauge_->boostKeyOn->SetActive(false);
  gauge_->OnClickBoostKey();
  EXPECT_EQ(ZEP_PlayerHandler::BoostStatus::normal, car->boostStatus);
}

TEST_F(BoostTest, ButtonGivesTimedExtraSpeedAndRearmsThePickup) {
  Collect(3);
  DriveOff(2);
  const Vector3 before = body().velocity();
  gauge_->boostKeyOn->GetComponent<Button>()->Press();
  // The kick: forward speed + 20 m/s, no sideways or vertical speed.
  const Vector3 kicked = body().velocity();
  EXPECT_NEAR(before.z + 20, kicked.z, 1e-3f);
  EXPECT_FLOAT_EQ(0, kicked.x);
  EXPECT_FLOAT_EQ(0, kicked.y);
  EXPECT_EQ(3, gauge_->boostTimer);
  EXPECT_FALSE(ButtonShown());
  EXPECT_FALSE(pickupBox->enabled());
  EXPECT_TRUE(car->boostEffect->activeSelf());
  EXPECT_TRUE(car->carBoost->isPlaying());
  Frames(1);
  EXPECT_EQ(ZEP_PlayerHandler::BoostStatus::boost, car->boostStatus);
  EXPECT_FLOAT_EQ(LevelSpeed() * 1.5f, cc->maxspeed);
  EXPECT_FLOAT_EQ(20000, cc->engineTorque);

  Frames(FramesFor(2.8f));
  EXPECT_EQ(ZEP_PlayerHandler::BoostStatus::boost, car->boostStatus);
  Frames(FramesFor(0.3f));
  EXPECT_EQ(ZEP_PlayerHandler::BoostStatus::normal, car->boostStatus);
  EXPECT_FLOAT_EQ(LevelSpeed(), cc->maxspeed);
  EXPECT_FLOAT_EQ(13000, cc->engineTorque);
  EXPECT_FALSE(car->boostEffect->activeSelf());
  // Four lamps (3..0) drain over 3.2 s; the gauge counts from 0 again.
  Frames(FramesFor(0.2f));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Lamp(i)) << i;
  EXPECT_EQ(0, car->boost);
  EXPECT_TRUE(gauge_->boostOff->activeSelf());
  EXPECT_FALSE(gauge_->boostBackAnim);

  // The pickup comes back 23 s after the press, 1500 m ahead of the car.
  Frames(FramesFor(19.3f));
  EXPECT_FALSE(pickupBox->enabled());
  FramesUntil([&] { return pickupBox->enabled(); }, FramesFor(0.5f));
  ASSERT_TRUE(pickupBox->enabled());
  EXPECT_NEAR(pos().z + 1500, pickup->transform()->position().z, 2.0f);
  EXPECT_EQ(0, gauge_->boostTimer);
}

TEST_F(BoostTest, FullGaugeStopsPickupsAndBlinks) {
  Collect(19);
  EXPECT_EQ(19, car->boost);
  EXPECT_FALSE(pickupBox->enabled());  // at once, at the 19th
  EXPECT_TRUE(car->boostFull->isPlaying());
  EXPECT_TRUE(Lamp(19));
  bool dark = false, bright = false;
  for (int i = 0; i < FramesFor(1.5f); ++i) {
    Frames(1);
    dark |= gauge_->boostLight->color().a == 0;
    bright |= gauge_->boostLight->color().a == 1;
  }
  EXPECT_TRUE(dark);
  EXPECT_TRUE(bright);
  gauge_->OnClickBoostKey();
  EXPECT_EQ(19, gauge_->boostTimer);
  // The press ends the blinking: the light stays on while the lamps drain.
  for (int i = 0; i < FramesFor(1.5f); ++i) {
    Frames(1);
    ASSERT_FLOAT_EQ(1, gauge_->boostLight->color().a);
  }
}

}  // namespace

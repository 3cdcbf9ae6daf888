// The in-run HUD: digit rows, distance, the per-kilometre bonus, speedometer lamps, battery
// needle, and the HUD as scene 2 carries it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "online/room/ServerHandler.h"
#include "platform/scene/Animator.h"
#include "run/hud/DigitRow.h"
#include "run/hud/FeulMeter.h"
#include "run/hud/GUIController.h"
#include "run/HudFixture.h"
#include "run/hud/Kilometer.h"
#include "run/GameplaySceneFixture.h"
#include "run/hud/SpeedoMeter.h"

using namespace eng;
using hudtest::HudWorld;

namespace {

class HudTest : public HudWorld {
 public:
  GUIController* MakeHud() {
    auto* gui = GameObject::Create("GUIController")->AddComponent<GUIController>();
    gui->integerSpritesScore = digits;
    gui->numberSpritesKilometer = digits;
    gui->integerPlacesScore = Places(5, false);
    gui->integerPlacesKilometer = Places(4, true);
    gui->floatPlacesKilometer = Places(3, true);
    gui->spawn = spawn;
    return gui;
  }
};

TEST_F(HudTest, PointsRowClampsAndSaturates) {
  GUIController* gui = MakeHud();
  struct Case {
    float points;
    const char* row;
  } cases[] = {
      {0, "____0"},
      {7, "____7"},
      {7.9f, "____7"},  // truncated
      {123456, "99999"},
      {1e20f, "99999"},  // far past the int range: saturates, no overflow
      {std::numeric_limits<float>::infinity(), "99999"},
  };
  for (const Case& c : cases) {
    for (auto& p : gui->integerPlacesScore) p->SetActive(false);
    car->totalCoins = c.points;
    Frames(1);
    EXPECT_EQ(c.row, Row(gui->integerPlacesScore)) << c.points;
  }
  // A shown leading place reads 0; a hidden one stays hidden.
  car->totalCoins = 7;
  for (auto& p : gui->integerPlacesScore) p->SetActive(false);
  gui->integerPlacesScore[0]->SetActive(true);
  Frames(1);
  EXPECT_EQ("0___7", Row(gui->integerPlacesScore));
  EXPECT_EQ(INT_MAX, hud::PointsForRow(1e20f));
  EXPECT_EQ(0, hud::PointsForRow(std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(HudTest, DistanceRowsFromTheStartMarker) {
  GUIController* gui = MakeHud();
  Frames(1);
  EXPECT_EQ("0000", Row(gui->integerPlacesKilometer));
  // Straight-line distance: 2045.6 m away (part of it sideways).
  MoveCarTo(2045.0f, 50.0f);
  gui->car = carObj;
  gui->DistanceCounter();
  gui->CalcDistance();
  EXPECT_NEAR(std::sqrt(2045.0 * 2045.0 + 50.0 * 50.0) / 1000.0, gui->distanceDBL, 1e-6);
  gui->distanceDBL = 2.0456;
  gui->CalcDistance();
  Frames(1);
  EXPECT_EQ(2, gui->integerDistanceKilometer);
  EXPECT_EQ(45, gui->floatDistanceKilometer);
  EXPECT_EQ("0002", Row(gui->integerPlacesKilometer));
  EXPECT_EQ("045", Row(gui->floatPlacesKilometer));
  gui->distanceDBL = 123456.75;
  gui->CalcDistance();
  Frames(1);
  EXPECT_EQ("9999", Row(gui->integerPlacesKilometer));
  EXPECT_EQ("750", Row(gui->floatPlacesKilometer));
}

// The bonus rule is the same in the HUD controller and the stand-alone counter.
template <class T>
class KilometreBonus : public HudWorld {
 public:
  T* Make();
  static int Paid(T* t);
};
template <>
GUIController* KilometreBonus<GUIController>::Make() {
  auto* gui = GameObject::Create("GUIController")->AddComponent<GUIController>();
  gui->spawn = spawn;
  return gui;
}
template <>
int KilometreBonus<GUIController>::Paid(GUIController* g) { return g->lastInt; }
template <>
Kilometer* KilometreBonus<Kilometer>::Make() {
  auto* k = GameObject::Create("Kilometer")->AddComponent<Kilometer>();
  k->spawn = spawn;
  return k;
}
template <>
int KilometreBonus<Kilometer>::Paid(Kilometer* k) { return k->lastInt; }

using BonusKinds = ::testing::Types<GUIController, Kilometer>;
TYPED_TEST_SUITE(KilometreBonus, BonusKinds);

TYPED_TEST(KilometreBonus, PaidOncePerKilometre) {
  TypeParam* hud = this->Make();
  this->car->speed = 150;  // multiplier 1.1
  this->MoveCarTo(1500);
  // Nothing in the first 3 s (the car is found after 1 s, the checks start at 3 s).
  this->Frames(this->FramesFor(2.9f));
  EXPECT_FLOAT_EQ(0, this->car->totalCoins);
  this->Frames(this->FramesFor(1.2f));
  EXPECT_FLOAT_EQ(110, this->car->totalCoins);

  struct Step {
    float z;
    float coins;  // after 2 s there
  } steps[] = {
      {1950, 110},        // same kilometre
      {900, 110},         // back towards the start
      {1200, 110},        // the first kilometre again: paid already
      {2000.5f, 220},     // the second
      {5500, 330},        // several at once: one bonus, for the fifth
      {5900, 330},
  };
  for (const Step& s : steps) {
    this->MoveCarTo(s.z);
    this->Frames(this->FramesFor(2.0f));
    EXPECT_FLOAT_EQ(s.coins, this->car->totalCoins) << s.z;
  }
  EXPECT_EQ(5, this->Paid(hud));
}

TEST_F(HudTest, SecondControllerRemovesItself) {
  GUIController* first = MakeHud();
  Ref<GameObject> second = GameObject::Create("GUIController2");
  second->AddComponent<GUIController>();
  Frames(1);
  EXPECT_EQ(first, GUIController::instance.get());
  EXPECT_FALSE(second);
}

TEST_F(HudTest, OnlineRowsWaitForOpponents) {
  MainMenuController::isOnline = true;
  auto* room = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
  room->spawned = true;
  room->players.resize(1);
  GUIController* gui = MakeHud();
  car->totalCoins = 42;
  Frames(1);
  EXPECT_EQ("_____", Row(gui->integerPlacesScore));
  room->players.resize(2);
  Frames(1);
  EXPECT_EQ("___42", Row(gui->integerPlacesScore));
}

TEST_F(HudTest, SpeedometerLightsOneLampPerBand) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->AddState("SpeedLightAnimationOff");
  ctrl->AddState("SpeedLightAnimationOn");
  auto* meter = GameObject::Create("SpeedoMeter")->AddComponent<SpeedoMeter>();
  for (int k = 0; k < 17; ++k) {
    auto* a = GameObject::Create("Lamp" + std::to_string(k))->AddComponent<Animator>();
    a->setRuntimeAnimatorController(ctrl);
    meter->lamps.emplace_back(a);
  }
  meter->speedCircle = GameObject::Create("Circle")->AddComponent<Image>();
  struct Case {
    float speed;
    int lamp;  // -1: none
  } cases[] = {{0, -1}, {19.9f, -1}, {20, 0}, {39.9f, 0}, {40, 1}, {339.9f, 15}, {340, -1}, {340.5f, 16}, {900, 16}};
  for (const Case& c : cases) {
    car->speed = c.speed;
    Frames(1);
    for (int k = 0; k < 17; ++k)
      EXPECT_EQ(k == c.lamp, meter->lamps[k]->GetCurrentAnimatorStateInfo().IsName("SpeedLightAnimationOn"))
          << c.speed << " lamp " << k;
    EXPECT_FLOAT_EQ(std::min(c.speed / 500, 1.0f), meter->speedCircle->fillAmount()) << c.speed;
  }
}

TEST_F(HudTest, BatteryNeedleAndWarning) {
  GameObject* needle = GameObject::Create("Needle");
  auto* meter = needle->AddComponent<FeulMeter>();
  meter->lowFeul = GameObject::Create("LowFeul")->AddComponent<Image>();
  Frames(1);
  struct Case {
    float battery, angle;
    bool warning;
  } cases[] = {{100, -55, false}, {0, 40, true}, {50, -7.5f, false}, {25, 16.25f, false}, {24.9f, 16.345f, true}};
  for (const Case& c : cases) {
    ZEP_PlayerHandler::totalEnergy = c.battery;
    Frames(1);  // the car turns the needle every frame
    float z = needle->transform()->eulerAngles().z;
    if (z > 180) z -= 360;
    EXPECT_NEAR(c.angle, z, 0.01f) << c.battery;
    EXPECT_EQ(c.warning, meter->lowFeul->enabled()) << c.battery;
  }
  // Outside the range the needle stays at its end; an empty range does not divide by zero.
  FeulMeter::ShowFeul(150, 0, 100);
  EXPECT_NEAR(-55, needle->transform()->eulerAngles().z - 360, 0.01f);
  FeulMeter::ShowFeul(5, 5, 5);
  EXPECT_NEAR(-55, needle->transform()->eulerAngles().z - 360, 0.01f);
}

}  // namespace

// ---- the HUD as scene 2 carries it ------------------------------------------------------------

namespace {

std::string SceneRow(const std::vector<Ref<GameObject>>& places) {
  std::string out;
  for (auto& p : places) {
    const auto& s = p->GetComponent<Image>()->sprite();
    out += p->activeSelf() && s ? s->name.substr(s->name.size() - 1) : "_";  // "Digit7" -> "7"
  }
  return out;
}

using HudScene = testsupport::GameplaySceneTest;

TEST_F(HudScene, SceneCarriesOneHudThatShowsTheRun) {
  LoadGameplay();
  Frames(1);
  // One payer of the per-kilometre bonus.
  EXPECT_EQ(1u, FindObjectsOfType<GUIController>().size());
  EXPECT_TRUE(FindObjectsOfType<Kilometer>().empty());
  GUIController* gui = GUIController::instance.get();
  ASSERT_NE(nullptr, gui);
  EXPECT_EQ(run().spawn.get(), gui->spawn.get());
  ASSERT_NE(nullptr, car());
  ASSERT_NE(nullptr, FeulMeter::thisFeulMeter.get());
  auto* speedo = FindObjectOfType<SpeedoMeter>();
  ASSERT_EQ(17u, speedo->lamps.size());
  ASSERT_NE(nullptr, speedo->speedCircle.get());

  Frames(FramesFor(0.5f));  // past the spawn's push and the start reset: the car stands
  car()->totalCoins = 1234;
  gui->distanceDBL = 2.0456;
  gui->CalcDistance();
  Frames(1);
  EXPECT_EQ("_1234", SceneRow(gui->integerPlacesScore));
  EXPECT_EQ("0002", SceneRow(gui->integerPlacesKilometer));
  EXPECT_EQ("045", SceneRow(gui->floatPlacesKilometer));
  // The standing car may creep a little between the dial's read and the car's.
  EXPECT_NEAR(std::min(car()->speed / 500, 1.0f), speedo->speedCircle->fillAmount(), 1e-4f);
  // A full battery points the needle to -55 degrees.
  EXPECT_NEAR(305, FeulMeter::thisFeulMeter->transform()->eulerAngles().z, 0.5f);
}

}  // namespace

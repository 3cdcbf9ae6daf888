// The stand-alone counters: the points row and the distance rows of the solo HUD twin (its
// per-kilometre bonus is tested with the HUD controller's in HudTest).
#include <gtest/gtest.h>

#include "run/HudFixture.h"
#include "run/hud/Kilometer.h"

using namespace eng;
using hudtest::HudWorld;

namespace {

using Counters = HudWorld;

TEST_F(Counters, ScoreRowShowsThePoints) {
  auto* score = GameObject::Create("Score")->AddComponent<ScoreController>();
  score->integerSprites = digits;
  score->integerPlaces = Places(5, false);
  struct Case {
    float points;
    const char* row;
  } cases[] = {{0, "____0"}, {42.9f, "___42"}, {100000, "99999"}, {-5, "____0"}};
  for (const Case& c : cases) {
    for (auto& p : score->integerPlaces) p->SetActive(false);
    car->totalCoins = c.points;
    Frames(1);
    EXPECT_EQ(c.row, Row(score->integerPlaces)) << c.points;
  }
}

TEST_F(Counters, KilometerRowsFollowTheCar) {
  auto* km = GameObject::Create("Kilometer")->AddComponent<Kilometer>();
  km->numberSprites = digits;
  km->integerPlaces = Places(4, true);
  km->floatPlaces = Places(3, true);
  km->spawn = spawn;
  MoveCarTo(3250);
  Frames(1);
  EXPECT_EQ("0000", Row(km->integerPlaces));
  EXPECT_EQ("000", Row(km->floatPlaces));
  Frames(FramesFor(3.5f));
  EXPECT_EQ("0003", Row(km->integerPlaces));
  EXPECT_EQ("250", Row(km->floatPlaces));
}

}  // namespace

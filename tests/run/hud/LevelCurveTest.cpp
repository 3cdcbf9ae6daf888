// The level curve: level from a total of points, level starts, and the level display.
#include <gtest/gtest.h>

#include <climits>

#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"
#include "run/hud/showLevel.h"
#include "shell/UserDataInit.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

TEST(LevelCurve, LevelOfATotal) {
  struct Case {
    int score, level;
  } cases[] = {
      {INT_MIN, 1}, {-1, 1},     {0, 1},        {4999, 1},        {5000, 2},      {9999, 2},
      {10000, 3},   {19999, 3},  {20000, 4},    {35000, 5},       {1000000, 21},  {INT_MAX, 928},
  };
  for (const Case& c : cases) EXPECT_EQ(c.level, showLevel::getLevel(c.score)) << c.score;
}

TEST(LevelCurve, LevelStartsInvertTheCurveAndSaturate) {
  EXPECT_EQ(5000, showLevel::scoreM(1));
  EXPECT_EQ(5000, showLevel::scoreM(2));
  EXPECT_EQ(10000, showLevel::scoreM(3));
  EXPECT_EQ(20000, showLevel::scoreM(4));
  EXPECT_EQ(35000, showLevel::scoreM(5));
  // Exact while the single-precision square root sees every point (below 2^24).
  for (int level = 2; level <= 80; ++level) {
    ASSERT_EQ(level, showLevel::getLevel(showLevel::scoreM(level))) << level;
    ASSERT_EQ(level - 1, showLevel::getLevel(showLevel::scoreM(level) - 1)) << level;
  }
  // Past the int range the start saturates instead of wrapping round.
  EXPECT_EQ(INT_MAX, showLevel::scoreM(1000));
  EXPECT_EQ(INT_MAX, showLevel::scoreM(INT_MAX));
  EXPECT_EQ(INT_MAX, showLevel::scoreM(INT_MIN));
}

TEST(LevelCurve, ProgressTowardsTheNextLevel) {
  struct Case {
    int score;
    float fill;
  } cases[] = {{0, 0}, {2500, 0.5f}, {5000, 0}, {7500, 0.5f}, {27500, 0.5f}, {-100, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.fill, showLevel::Progress(c.score)) << c.score;
  EXPECT_GT(showLevel::Progress(9999), 0.999f);
  EXPECT_LT(showLevel::Progress(9999), 1.0f);
  const float top = showLevel::Progress(INT_MAX);
  EXPECT_GE(top, 0.0f);
  EXPECT_LE(top, 1.0f);
}

class LevelDisplay : public testsupport::EngineTest {};

TEST_F(LevelDisplay, ShowsTheLevelAndTheBar) {
  auto* display = GameObject::Create("LevelBar")->AddComponent<showLevel>();
  display->_slider = GameObject::Create("Bar")->AddComponent<Image>();
  // Without a "ValueResult" object only the bar changes.
  display->SetLevelOpponent(7500);
  EXPECT_FLOAT_EQ(0.5f, display->_slider->fillAmount());

  auto* text = GameObject::Create("ValueResult")->AddComponent<Text>();
  display->SetLevelOpponent(27500);
  EXPECT_EQ("4", text->text());
  EXPECT_FLOAT_EQ(0.5f, display->_slider->fillAmount());

  // The player's own total from the statistics cache.
  auto* cache = GameObject::Create("UserDataInit")->AddComponent<UserDataInit>();
  cache->onlineTotalScore = 10000;
  display->SetLevel();
  EXPECT_EQ("3", text->text());
  EXPECT_FLOAT_EQ(0.0f, display->_slider->fillAmount());
}

}  // namespace

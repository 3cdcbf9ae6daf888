// The easing curves, their derivatives and the easing test script.
#include <gtest/gtest.h>

#include "devtools/testscripts/testEaseFunc.h"
#include "support/EngineFixture.h"

using namespace EasingFunction;

namespace {

// Checks each easing curve at its ends and its derivative against a measured slope, then runs the
// script that moves a player by that derivative.
TEST(Easing, EveryCurveRunsFromStartToEndAndItsDerivativeIsItsSlope) {
  for (int i = 0; i <= static_cast<int>(Ease::EaseInOutSine); ++i) {
    const Ease e = static_cast<Ease>(i);
    auto f = GetEasingFunction(e);
    auto d = GetEasingFunctionDerivative(e);
    EXPECT_NEAR(2, f(2, 6, 0), 1e-5f) << i;
    EXPECT_NEAR(6, f(2, 6, 1), 1e-5f) << i;
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
      const float h = 1e-3f;
      // A central difference; t - h and t + h stay within 0 to 1 for all four samples.
      const float numeric = (f(2, 6, t + h) - f(2, 6, t - h)) / (2 * h);
      EXPECT_NEAR(numeric, d(2, 6, t), 2e-2f) << i << " at " << t;
    }
  }
}

class EaseScript : public testsupport::EngineTest {};

TEST_F(EaseScript, ThePlayerFollowsTheCurvesSlopeWithoutClamping) {
  auto make = [](const char* n, eng::Vector3 at) {
    eng::GameObject* go = eng::GameObject::Create(n);
    go->transform()->setPosition(at);
    return go->transform();
  };
  auto* t = eng::GameObject::Create("Ease")->AddComponent<testEaseFunc>();
  t->ease = Ease::EaseInQuad;  // slope 2t: 2 at the end, past b
  t->player = make("Player", {});
  t->a = make("A", {0, 0, 0});
  t->b = make("B", {10, 0, 0});
  Frames(90);  // past one second: the timer stays at 1
  EXPECT_FLOAT_EQ(1, t->timer);
  // The slope serves as an unclamped blend from A to B: 0 + (10 - 0) * 2 = 20.
  EXPECT_NEAR(20, t->player->position().x, 1e-3f);
  t->rest();
  EXPECT_FLOAT_EQ(0, t->timer);
  Frames(1);
  // One frame after rest() the timer is 1/60, so the slope is 2/60 and x is about 0.33.
  EXPECT_NEAR(10 * 2 * (1.0f / 60), t->player->position().x, 1e-2f);
}

}  // namespace

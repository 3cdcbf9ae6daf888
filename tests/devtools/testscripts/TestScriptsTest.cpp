// The developer test scripts: the puck-aiming geometry, the delegate example, the countdown
// and slider, and the logging probes.
#include <gtest/gtest.h>

#include <cmath>

#include "devtools/testscripts/DetectEnable.h"
#include "devtools/testscripts/FillTest.h"
#include "devtools/testscripts/NewBehaviourScript.h"
#include "devtools/testscripts/SampleAI.h"
#include "devtools/testscripts/delegateExample.h"
#include "platform/ui/canvas/Slider.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Tests the puck-aiming geometry on exact figures, then a handful of small scripts by their log
// lines and text fields. The aiming tests build a SampleAI with all its markers, call
// CircleTangentEngine() directly and read the intermediate points from its geometry field, so no
// frames are needed. The script tests run on frames of 0.1 s, where start-up order matters: fields
// are filled while the object is inactive, or before the first frame.
void ExpectNear(const Vector3& want, const Vector3& got, const char* what) {
  EXPECT_NEAR(want.x, got.x, 1e-4f) << what;
  EXPECT_NEAR(want.y, got.y, 1e-4f) << what;
  EXPECT_NEAR(want.z, got.z, 1e-4f) << what;
}

class PuckAiming : public testsupport::EngineTest {
 public:
  // Sizes are diameters: a size of 2 gives a circle of radius 1. Each marker reference is filled,
  // so the engine has an object to move for every point.
  SampleAI* Aim(float puckSize, float ballSize) {
    auto* ai = GameObject::Create("AI")->AddComponent<SampleAI>();
    ai->puck = Body("Puck", puckSize);
    ai->ball = Body("Ball", ballSize);
    ai->goalCenter = GameObject::Create("Goal");
    for (Ref<GameObject>* m : {&ai->gA, &ai->gB, &ai->gC, &ai->gD, &ai->HitPoint, &ai->puckHit1, &ai->puckHit2})
      *m = GameObject::Create("Marker");
    return ai;
  }
  static GameObject* Body(const char* name, float size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setLocalScale({size, size, size});
    return go;
  }
};

TEST_F(PuckAiming, TheTangentPointsLieOnBothCirclesAndTheHitPointOnTheGoalLine) {
  SampleAI* ai = Aim(2, 2);  // radii 1 and 1
  LogCapture log;
  // The arguments are puck, ball and goal. With the puck at the origin, the magnitude of PT1 and
  // PT2 is directly their distance from its centre.
  ai->CircleTangentEngine({0, 0, 0}, {4, 0, 4}, {8, 0, 12});
  const SampleAI::Geometry& g = ai->geometry;
  ExpectNear({2, 0, 2}, g.H, "H halves the centre line for equal radii");
  EXPECT_TRUE(log.Contains(g.H.ToString()));
  for (const Vector3& pt : {g.PT1, g.PT2}) EXPECT_NEAR(1, pt.magnitude(), 1e-4f);
  for (const Vector3& t : {g.T1, g.T2}) EXPECT_NEAR(1, Vector3::Distance(t, {4, 0, 4}), 1e-4f);
  // A tangent from H is square to the radius at its point.
  EXPECT_NEAR(0, Vector3::Dot(g.PT1, g.H - g.PT1), 1e-4f);
  EXPECT_NEAR(0, Vector3::Dot(g.T2 - Vector3{4, 0, 4}, g.H - g.T2), 1e-4f);
  // k = (4-8)/(4-12) = 0.5: A and C lie on the line through the ball and the goal.
  const float n = 1 / std::sqrt(1.25f);
  // Here n scales the direction (0.5, 1) to the ball's radius 1, giving A = (4.447, 4.894) on the
  // goal side and C = (3.553, 3.106) on the puck side.
  ExpectNear({4 + 0.5f * n, 0, 4 + n}, g.A, "A");
  ExpectNear({4 - 0.5f * n, 0, 4 - n}, g.C, "C");
  ExpectNear(g.C, g.HP, "the hit point is the one nearer the puck");
}

TEST_F(PuckAiming, ABallLevelWithTheGoalUsesTheHitPointsBesideTheBall) {
  SampleAI* ai = Aim(2, 4);  // radii 1 and 2
  // Ball and goal share z 5, so the slope k would divide by zero. The points are then the ball's x
  // plus and minus its radius: 3 + 2 = 5 and 3 - 2 = 1.
  ai->CircleTangentEngine({-6, 0, 1}, {3, 0, 5}, {20, 0, 5});
  ExpectNear({5, 0, 5}, ai->geometry.A, "A");
  ExpectNear({1, 0, 5}, ai->geometry.C, "C");
  ExpectNear(ai->geometry.C, ai->geometry.HP, "HP");
}

TEST_F(PuckAiming, WithoutDebugModeTheAngleTestComparesAgainstTheOrigin) {
  // The puck behind the ball as seen from the goal: a detour only when the goal is known.
  const Vector3 P{0, 0, -6}, B{0, 0, 0}, G{0, 0, 10};
  SampleAI* quiet = Aim(1, 1);
  quiet->debugMode = false;
  quiet->CircleTangentEngine({0.5f, 0, -6}, {0, 0, 0}, G);
  // A goal position read in one call is used from the next, so two calls are made. The G passed as
  // an argument is still not stored in goalCenterPos.
  quiet->CircleTangentEngine({0.5f, 0, -6}, {0, 0, 0}, G);
  EXPECT_EQ(Vector3(), quiet->goalCenterPos);

  SampleAI* debug = Aim(1, 1);
  debug->goalCenter->transform()->setPosition(G);
  debug->CircleTangentEngine(P, B, G);
  EXPECT_EQ(G, debug->goalCenterPos);  // used from the next call on
  (void)P;
}

TEST_F(PuckAiming, WithoutADetourTheResultAndTheMarkersAreZero) {
  SampleAI* ai = Aim(1, 1);
  // Moved away from zero first, so finding it at zero afterwards proves that the call wrote to it.
  ai->HitPoint->transform()->setPosition({9, 9, 9});
  const Vector3 r = ai->CircleTangentEngine({0, 0, -6}, {0, 0, 0}, {0, 0, 10});
  EXPECT_FALSE(ai->geometry.detour);
  EXPECT_EQ(Vector3(), r);
  EXPECT_EQ(Vector3(), ai->HitPoint->transform()->position());
}

TEST_F(PuckAiming, ADetourGivesTheMoveFromTheHitPointToAPointOnThePuckCircle) {
  SampleAI* ai = Aim(1, 1);
  ai->debugMode = false;
  // Goal at the origin (as the angle test sees it), the puck on the far side of the ball.
  const Vector3 P{1, 0, 16}, B{0, 0, 10};
  const Vector3 r = ai->CircleTangentEngine(P, B, {0, 0, 0});
  ASSERT_TRUE(ai->geometry.detour);
  const SampleAI::Geometry& g = ai->geometry;
  for (const Vector3& qp : {g.Q1, g.Q2}) EXPECT_NEAR(0.5f, Vector3::Distance(qp, {P.x, 0, P.z}), 1e-4f);
  // The move ends at whichever of Q1 and Q2 lies nearer the ball; a tie goes to Q1.
  const Vector3 Q = Vector3::Distance(B, g.Q1) > Vector3::Distance(B, g.Q2) ? g.Q2 : g.Q1;
  ExpectNear({Q.x - g.HP.x, 0, Q.z - g.HP.z}, r, "result");
}

TEST_F(PuckAiming, TouchingCirclesHaveNoTangentsAndGiveZero) {
  SampleAI* ai = Aim(2, 2);
  // Radii of 1 with centres 1 apart overlap, so H at x 0.5 lies inside both circles and no tangent
  // can pass through it.
  EXPECT_EQ(Vector3(), ai->CircleTangentEngine({0, 0, 0}, {1, 0, 0}, {5, 0, 5}));
  EXPECT_FALSE(ai->geometry.detour);
}

class Scripts : public testsupport::EngineTest {
 public:
  // At 0.1 s a frame, 180.9 s takes 1809 frames; at 1/60 s it would take 10854.
  Scripts() : EngineTest(0.1f) {}
};

TEST_F(Scripts, OneBulletFiresOnceThenOnlyTheCountIsShown) {
  GameObject* go = GameObject::Create("Gun");
  auto* gun = go->AddComponent<delegateExample>();
  gun->bulletCount = GameObject::Create("Count")->AddComponent<Text>();
  gun->bulletCounter = 1;
  // With the step equal to the frame time, a held key is handled once per frame and the shots can
  // be counted.
  Time::setFixedDeltaTime(0.1f);  // one physics step a frame
  Frames(2);
  EXPECT_EQ(3u, gun->FireEvent.size());
  EXPECT_EQ("", gun->bulletCount->text());  // no key held: no event

  LogCapture log;
  Input::SetKey(KeyCode::Space, true);
  Frames(2);  // the key is seen from the next frame's physics step
  EXPECT_EQ(1, log.Count("Fire"));
  EXPECT_EQ("0", gun->bulletCount->text());
  // The key is still held, but with no bullets left the handlers must not fire again or take the
  // counter below zero.
  Frames(3);
  EXPECT_EQ(1, log.Count("Fire"));
  EXPECT_EQ("0", gun->bulletCount->text());
  EXPECT_EQ(0, gun->bulletCounter);
  // Key state is static, so it is released before the test ends.
  Input::SetKey(KeyCode::Space, false);
}

TEST_F(Scripts, TheCountdownShowsWholeSecondsAndTheSliderRisesOneHundredAndEightyTimes) {
  GameObject* go = GameObject::Create("Fill");
  go->SetActive(false);
  auto* slider = go->AddComponent<Slider>();
  slider->setMinValue(0);
  slider->setMaxValue(5);
  slider->setValue(0);
  auto* fill = go->AddComponent<FillTest>();
  fill->timer = GameObject::Create("Timer")->AddComponent<Text>();
  go->SetActive(true);

  Frames(1);
  // 180 - 0.1 = 179.9, cut to 179.
  EXPECT_EQ("179", fill->timer->text());
  EXPECT_NEAR(0.01f, slider->value(), 1e-5f);  // the first raise is at once
  Frames(1808);                                // 180.9 s
  // The remaining time is -0.9, which still shows as 0 because the fraction is cut towards zero,
  // not rounded down.
  EXPECT_EQ("0", fill->timer->text());
  Frames(2);  // 181.1 s
  // Now -1.1 remains, so the display does go negative.
  EXPECT_EQ("-1", fill->timer->text());
  // 179 waits of 1.8 s: the last raise is at 322.2 s, and none follows.
  while (Time::time() < 322.0f) Frames(1);
  // 179 raises of 0.01 so far; the 180th falls inside the next five frames.
  EXPECT_NEAR(1.79f, slider->value(), 1e-3f);
  Frames(5);
  EXPECT_NEAR(1.80f, slider->value(), 1e-3f);
  // Ten seconds cover more than five waits of 1.8 s, so a further raise would show.
  Frames(100);
  EXPECT_NEAR(1.80f, slider->value(), 1e-3f);
}

TEST_F(Scripts, TheStartUpProbeLogsItsStatesInOrder) {
  struct Case {
    bool mainFlag, flag;
    std::vector<std::string> lines;
  };
  // mainFlag picks the branch: true logs State 1, false logs State 4 and State 3. The first and
  // third rows show that flag changes nothing in the log.
  const Case cases[] = {{false, true, {"State 4", "State 3", "State 5"}},
                        {true, true, {"State 1", "State 5"}},
                        {false, false, {"State 4", "State 3", "State 5"}}};
  for (const Case& c : cases) {
    LogCapture log;
    GameObject* go = GameObject::Create("Probe");
    go->SetActive(false);
    auto* probe = go->AddComponent<NewBehaviourScript>();
    probe->mainFlag = c.mainFlag;
    probe->flag = c.flag;
    go->SetActive(true);
    Frames(1);
    std::vector<std::string> got;
    for (const auto& l : log.lines()) got.push_back(l.text);
    EXPECT_EQ(c.lines, got);
    // Removes the probe so that the next case's log holds the lines of one probe only.
    Destroy(go);
  }
}

TEST_F(Scripts, TheEnableProbeLogsEachTimeItIsSwitchedOn) {
  LogCapture log;
  auto* probe = GameObject::Create("Probe")->AddComponent<DetectEnable>();
  probe->setEnabled(false);
  probe->setEnabled(true);
  // Adding the component to an active object logs once and enabling it again logs once more;
  // disabling adds nothing. The odd spelling must match the logged text.
  EXPECT_EQ(2, log.Count("Enabaled"));
}

}  // namespace

/*
 * Steps tweens through simulated frames and compares values, callback counts and handle state with
 * figures worked out from the elapsed time. The ease curves are called directly as functions; the
 * other tests start tweens that read and write local variables, fields or transforms, then advance
 * the engine with Frames(n). Because a frame is 0.125 s, a one-second tween takes eight frames,
 * and the frame counts in each test are chosen to stop just before, at or after an event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/tween/TweenAll.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Frames of 1/8 s: sums of frame times are exact, so a tween's fraction is known each frame.
class TweenTest : public testsupport::EngineTest {
 public:
  TweenTest() : EngineTest(0.125f) {}
};

// Expected curve values at progress 0, 0.5 and 1. The midpoint is worked out from the formula:
// InCubic gives 0.5 cubed = 0.125, and OutCubic mirrors it as 1 - 0.125 = 0.875.
struct EaseCase {
  Ease ease;
  float at0, atHalf, at1;
};

TEST(EaseTest, CurvesStartEndAndMidpoint) {
  const std::vector<EaseCase> cases = {
      {Ease::Linear, 0, 0.5f, 1},        {Ease::InQuad, 0, 0.25f, 1},     {Ease::OutQuad, 0, 0.75f, 1},
      {Ease::InOutQuad, 0, 0.5f, 1},     {Ease::InCubic, 0, 0.125f, 1},   {Ease::OutCubic, 0, 0.875f, 1},
      {Ease::InOutCubic, 0, 0.5f, 1},    {Ease::InSine, 0, 1 - std::cos(Mathf::PI / 4), 1},
      {Ease::OutSine, 0, std::sin(Mathf::PI / 4), 1},                      {Ease::InOutSine, 0, 0.5f, 1},
      {Ease::InQuart, 0, 0.0625f, 1},    {Ease::OutQuart, 0, 0.9375f, 1}, {Ease::InQuint, 0, 0.03125f, 1},
      {Ease::OutExpo, 0, 1 - 1.0f / 32, 1}, {Ease::InOutExpo, 0, 0.5f, 1},
      {Ease::OutBack, 0, 1.0876975f, 1}, {Ease::InBack, 0, -0.0876975f, 1},
      {Ease::OutBounce, 0, 0.765625f, 1}, {Ease::InBounce, 0, 0.234375f, 1},
      {Ease::InOutBounce, 0, 0.5f, 1},   {Ease::OutElastic, 0, 1.015625f, 1},
  };
  for (const EaseCase& c : cases) {
    // All cases share the same three checks, so the trace adds the enum's number to a failure
    // message to show which curve broke.
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, 0), c.at0, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-4f);
    EXPECT_NEAR(EaseValue(c.ease, 1), c.at1, 1e-5f);
  }
  // Out of range progress is clamped.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutCubic, 2.0f), 1.0f);
  // NaN counts as progress 0, so it yields the start of the curve instead of spreading into the
  // tweened value.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutCubic, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_F(TweenTest, MoveFollowsItsEaseAndCompletesOnceExactlyAtTheEnd) {
  GameObject* go = GameObject::Create("mover");
  go->transform()->setPosition({0, 0, 0});
  int completions = 0, updates = 0;
  Tween t = DOMove(go->transform(), {8, 0, 0}, 1.0f)
                .SetEase(Ease::OutCubic)
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completions; });
  ASSERT_TRUE(t.IsActive());
  // Made between frames, the tween counts from the next frame: after 4 frames it is halfway.
  Frames(4);
  // Progress is 4/8 = 0.5, where OutCubic gives 0.875, so x is 7.
  EXPECT_NEAR(go->transform()->position().x, 8 * 0.875f, 1e-4f);
  // Seven frames make 0.875 s, one short of the end, so OnComplete must not have fired yet.
  Frames(3);
  EXPECT_EQ(completions, 0);
  Frames(1);
  // Compared exactly, not with a tolerance: the last step has to land on the end value itself.
  EXPECT_EQ(go->transform()->position(), Vector3(8, 0, 0));
  EXPECT_EQ(completions, 1);
  // One update for each of the eight frames, the completing one included.
  EXPECT_EQ(updates, 8);
  EXPECT_FALSE(t.IsActive());
  // Calls on a finished tween's handle must have no effect, otherwise completions would rise above
  // 1.
  t.Complete();
  t.Kill(true);
  Frames(4);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweensMadeDuringAFrameStartOnTheNextAndReadTheirStartAfterTheDelay) {
  // Creates its tween from inside Update, and the flag keeps later frames from adding another one.
  class Starter : public MonoBehaviour {
   public:
    float value = 0;
    bool made = false;
    void Update() override {
      if (made) return;
      made = true;
      // The delay lasts two frames and the motion four.
      DOTween::To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 0.5f)
          .SetEase(Ease::Linear)
          .SetDelay(0.25f);
    }
  };
  auto* s = GameObject::Create("s")->AddComponent<Starter>();
  Frames(1);  // made here; this frame does not count
  s->value = 2;  // changed during the delay: the tween starts from here
  Frames(2);     // delay over, start read
  EXPECT_FLOAT_EQ(s->value, 2.0f);
  Frames(2);
  // Two of the four motion frames have passed: 2 + (10 - 2) * 0.5 = 6. Had the start been read at
  // creation, it would be 5.
  EXPECT_FLOAT_EQ(s->value, 6.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(s->value, 10.0f);
}

TEST_F(TweenTest, KillByIdWithAndWithoutCompletion) {
  struct Motion {
    float value = 0;
    int completed = 0;
  } a, b, other;
  // Returns the tween handle so that each caller can attach its own id. The lambdas hold a
  // reference to the Motion, which must outlive the tween.
  auto make = [](Motion& m) {
    return DOTween::To([&m] { return m.value; }, [&m](float v) { m.value = v; }, 1.0f, 1.0f)
        .OnComplete([&m] { ++m.completed; });
  };
  // Ids may be pointers, strings or integers, and several tweens may share one; both of these
  // write a.value.
  make(a).SetId(&a);
  make(a).SetId(&a);
  make(b).SetId("b");
  make(other).SetId(7);
  Frames(2);

  EXPECT_EQ(DOTween::Kill(&a), 2);  // both of a's, silently
  // Passing true jumps the tween to its end value and fires OnComplete before it goes.
  EXPECT_EQ(DOTween::Kill("b", true), 1);
  EXPECT_EQ(a.completed, 0);
  EXPECT_EQ(b.completed, 1);
  EXPECT_FLOAT_EQ(b.value, 1.0f);
  float aAtKill = a.value;
  EXPECT_EQ(DOTween::Kill("b", true), 0);  // already gone: no second completion
  // With the two frames before, this makes 1.5 s, enough for the one-second tween with id 7 to
  // finish, while a.value must stay where the kill left it.
  Frames(10);
  EXPECT_FLOAT_EQ(a.value, aAtKill);
  EXPECT_EQ(b.completed, 1);
  EXPECT_EQ(other.completed, 1);  // untouched by the kills
  EXPECT_FALSE(DOTween::IsTweening(7));
}

// Neither tween gets an id here; they are found through the transform they act on.
TEST_F(TweenTest, KillByTargetObject) {
  GameObject* go = GameObject::Create("scaled");
  int completions = 0;
  DOScale(go->transform(), 2.0f, 1.0f).OnComplete([&] { ++completions; });
  DOLocalMove(go->transform(), {1, 1, 1}, 1.0f).OnComplete([&] { ++completions; });
  Frames(1);
  EXPECT_TRUE(DOTween::IsTweening(go->transform()));
  // The count covers both tweens, and the true flag puts scale and position at their end values
  // after only one frame.
  EXPECT_EQ(DOKill(go->transform(), true), 2);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsIgnoreTheTimeScale) {
  float scaled = 0, unscaled = 0;
  DOTween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  DOTween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  int realCalls = 0, gameCalls = 0;
  DOVirtual::DelayedCall(0.5f, [&] { ++realCalls; });  // real time by default
  // The false argument puts this call on game time, so it waits while the time scale is 0.
  DOVirtual::DelayedCall(0.5f, [&] { ++gameCalls; }, false);
  Time::setTimeScale(0);
  // Four frames are 0.5 s of real time, just enough for the unscaled tween and the real-time call,
  // while game time stands still.
  Frames(4);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
  EXPECT_EQ(realCalls, 1);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_EQ(gameCalls, 0);
  Time::setTimeScale(2);
  // At scale 2, two frames give 2 * 0.125 * 2 = 0.5 s of game time, the full length of the scaled
  // tween and call.
  Frames(2);
  EXPECT_FLOAT_EQ(scaled, 1.0f);
  EXPECT_EQ(gameCalls, 1);
  EXPECT_EQ(realCalls, 1);
}

TEST_F(TweenTest, ATweenOnADestroyedObjectDiesQuietly) {
  GameObject* go = GameObject::Create("doomed");
  int updates = 0;
  bool completed = false, killed = false;
  DOMove(go->transform(), {5, 0, 0}, 1.0f)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { completed = true; })
      .OnKill([&] { killed = true; });
  Frames(2);
  Destroy(go);
  Frames(1);  // the object lives to the end of this frame, so this frame's step still runs
  EXPECT_EQ(updates, 3);
  Frames(10);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(completed);
  // Losing the target ends the tween without OnKill or OnComplete, so cleanup that must run in
  // this case cannot depend on either callback.
  EXPECT_FALSE(killed);
  EXPECT_EQ(DOTween::TotalPlayingTweens(), 0);
}

TEST_F(TweenTest, BadValuesAreRefused) {
  LogCapture log;
  float v = 0;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Five refusals follow: a NaN end value, an infinite duration, a negative duration, a null
  // target and a NaN delay. Each returns an invalid handle and logs one line, hence the count of
  // 5.
  EXPECT_FALSE(DOTween::To([&] { return v; }, [&](float x) { v = x; }, nan, 1.0f).valid());
  EXPECT_FALSE(DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, inf).valid());
  EXPECT_FALSE(DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, -1.0f).valid());
  EXPECT_FALSE(DOMove(nullptr, {1, 1, 1}, 1.0f).valid());
  EXPECT_FALSE(DOVirtual::DelayedCall(nan, [] {}).valid());
  EXPECT_EQ(log.Count("refused"), 5);
  // A start value that is not finite stops the tween when it starts; the value is untouched.
  v = inf;
  // Creation succeeds here because the getter is not read until the tween starts, so the bad value
  // shows up only once frames run.
  Tween t = DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  Frames(2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(std::isinf(v));
  EXPECT_TRUE(log.Contains("start value is not a finite number"));
  // An empty handle takes every call and does nothing.
  Tween empty;
  empty.SetEase(Ease::OutBack).SetDelay(1).OnComplete([] {}).Kill(true);
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, AThrowingSetterStopsOnlyItsTween) {
  LogCapture log;
  float ok = 0;
  // Made before the healthy tween, to show that an exception in one setter does not keep the other
  // from being stepped.
  DOTween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("boom"); }, 1.0f, 0.5f);
  DOTween::To([&] { return ok; }, [&](float x) { ok = x; }, 1.0f, 0.5f);
  Frames(6);
  EXPECT_FLOAT_EQ(ok, 1.0f);
  // One message over six frames shows that the failed tween was not stepped again.
  EXPECT_EQ(log.Count("boom"), 1);
}

TEST_F(TweenTest, CurveEaseAndKillFromInsideACallback) {
  float v = 0;
  // A curve over 0..2 s of its own: the tween reads it across that span.
  AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 2, 1);
  bool completed = false;
  // Declared before the assignment so that OnUpdate can capture the handle by reference and kill
  // its own tween while it is being stepped.
  Tween t;
  t = DOTween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
          .SetEase(curve)
          .OnUpdate([&] {
            if (v >= 5.0f) t.Kill();
          })
          .OnComplete([&] { completed = true; });
  Frames(1);
  // One frame is 1/8 of the tween, which maps to 1/8 of the curve's two seconds, or time 0.25.
  EXPECT_NEAR(v, 10 * curve.Evaluate(0.25f), 1e-4f);
  // Progress reaches 0.5, curve time 1, where the symmetric curve gives half of 10. That meets the
  // callback's threshold, and the kill leaves v at 5.
  Frames(3);
  EXPECT_NEAR(v, 5.0f, 1e-4f);
  EXPECT_FALSE(t.IsActive());
  Frames(4);
  EXPECT_NEAR(v, 5.0f, 1e-4f);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, TweenAnimationRestartsAFinishedShake) {
  GameObject* cam = GameObject::Create("camera");
  cam->transform()->setLocalPosition({0, 2, -5});
  auto* shake = cam->AddComponent<TweenAnimation>();
  shake->autoPlay = false;
  // The component is given a function that makes the shake, not a finished tween.
  shake->create = [cam] { return DOShakePosition(cam->transform(), 0.5f, 0.3f, 20); };
  shake->DORestart();
  Frames(2);
  EXPECT_NE(cam->transform()->localPosition(), Vector3(0, 2, -5));
  // The offset may reach 0.3 on each axis, so its length is at most 0.3 * sqrt(3), about 0.52.
  EXPECT_LE((cam->transform()->localPosition() - Vector3(0, 2, -5)).magnitude(), 0.3f * std::sqrt(3.0f) + 1e-4f);
  // Six frames make 0.75 s, past the 0.5 s duration, and the camera must be back at its exact
  // starting place.
  Frames(4);
  EXPECT_EQ(cam->transform()->localPosition(), Vector3(0, 2, -5));
  EXPECT_TRUE(shake->tween().IsComplete());
  shake->DORestart();
  Frames(2);
  EXPECT_NE(cam->transform()->localPosition(), Vector3(0, 2, -5));
  // Destroyed in the middle of the second shake, to check that no playing tween outlives its
  // target.
  Destroy(cam);
  Frames(1);
  EXPECT_EQ(DOTween::TotalPlayingTweens(), 0);
}

}  // namespace

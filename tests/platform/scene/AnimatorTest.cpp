/*
 * Checks animation at two levels: an Animator moving through a controller's states, and an
 * Animation component playing a clip directly on transforms. Each test builds its controller or
 * clip in code, sets parameters or calls Play, steps the engine by a fixed number of frames, and
 * then reads back the state, its normalized time or the animated values. Because the frame step is
 * fixed, the expected times are worked out by counting frames, so changing a clip length, a frame
 * count or the step means recalculating them. PanelController is shared by two tests and reports
 * state changes through a log that the test owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneAll.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// A step of 0.125 s is exact in binary, so frame counts add up without drift: 4 frames are 0.5 s
// and 8 are 1 s.
class AnimatorTest : public testsupport::EngineTest {
 public:
  AnimatorTest() : EngineTest(0.125f) {}
};

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, WrapMode mode = WrapMode::Once) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->setLength(length);
  c->wrapMode = mode;
  return c;
}

// Hides the animator's object when its state ends (a panel that closes itself).
class HideOnExit : public StateMachineBehaviour {
 public:
  // The log is borrowed, so the vector must outlive the controller's use; the tests declare it
  // before creating the animator.
  explicit HideOnExit(std::vector<std::string>* log) : log_(log) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { log_->push_back("enter " + s.name); }
  void OnStateExit(Animator& a, const AnimatorStateInfo& s, int) override {
    log_->push_back("exit " + s.name);
    // Hides the object from inside the exit callback, so the animator has to cope with being
    // deactivated in the middle of a transition.
    a.gameObject()->SetActive(false);
  }

 private:
  std::vector<std::string>* log_;
};

// A panel's controller: Idle -> PopupForward on "Open"; PopupForward -> PopupBack on "Close";
// PopupBack -> Idle when it has played through.
std::shared_ptr<AnimatorController> PanelController(std::vector<std::string>* log) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Open", AnimatorControllerParameterType::Trigger);
  c->AddParameter("Close", AnimatorControllerParameterType::Trigger);
  c->AddParameter("FadeWhite", AnimatorControllerParameterType::Bool);
  // Added first and expected to be the state a new animator starts in. It has no clip.
  c->AddState("Idle");
  // The transition names PopupBack before that state exists, so targets are given by name and
  // states may be added in any order. The 0 is a threshold, which an If condition has no use for.
  c->AddState("PopupForward", Clip("forward", 0.5f)).AddTransition("PopupBack").AddCondition(AnimatorConditionMode::If, 0, "Close");
  c->FindState("Idle")->AddTransition("PopupForward").AddCondition(AnimatorConditionMode::If, 0, "Open");
  auto& back = c->AddState("PopupBack", Clip("back", 0.5f));
  // No condition, just an exit time of one full play: 0.5 s, or 4 frames.
  back.AddTransition("Idle").ExitTime(1.0f);
  back.AddStateMachineBehaviour<HideOnExit>(log);
  return c;
}

TEST_F(AnimatorTest, TriggersMoveThroughTheStatesAndExitTimeEndsAState) {
  std::vector<std::string> log;
  GameObject* panel = GameObject::Create("panel");
  auto* anim = panel->AddComponent<Animator>();
  anim->setRuntimeAnimatorController(PanelController(&log));
  // The default state is current as soon as the controller is set, before any frame has run.
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  anim->SetTrigger("Open");
  Frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("PopupForward"));
  EXPECT_FALSE(anim->GetBool("FadeWhite"));
  Frames(5);  // a trigger is used once
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("PopupForward"));
  // The frame that took the transition adds no time to the new state, so this is 5 * 0.125 / 0.5 =
  // 1.25. Time runs on past 1 although the clip plays once, and the state waits for "Close".
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f, 1e-5f);

  anim->SetTrigger("Close");
  Frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("PopupBack"));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).length, 0.5f);
  Frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"enter PopupBack"});
  // With the frame above, 4 frames since PopupBack was entered, which is exactly its exit time.
  Frames(3);  // 0.5 s in: back to Idle; the behaviour hears the exit and hides the panel
  EXPECT_EQ(log, (std::vector<std::string>{"enter PopupBack", "exit PopupBack"}));
  EXPECT_FALSE(panel->activeSelf());

  // Shown again, the animator starts over from its default state.
  anim->SetTrigger("Open");  // set while hidden: forgotten on the restart
  panel->SetActive(true);
  // Had the "Open" set while hidden survived, the animator would be in PopupForward by now.
  Frames(2);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, IntegerStatusDrivesStatesFromAnyStateWithoutRestartingThem) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("status", AnimatorControllerParameterType::Int);
  // The parameter starts at a value that matches no state, so nothing moves until it is set. The
  // values need not be consecutive.
  for (auto [name, value] : std::vector<std::pair<std::string, int>>{{"Far", 1}, {"Chasing", 2}, {"Near", 3}, {"Caught", 5}}) {
    c->AddState(name, Clip(name, 1.0f, WrapMode::Loop));
    c->AddAnyStateTransition(name).AddCondition(AnimatorConditionMode::Equals, static_cast<float>(value), "status");
  }
  auto* anim = GameObject::Create("wave")->AddComponent<Animator>();
  anim->setRuntimeAnimatorController(c);
  anim->SetInteger("status", 2);
  Frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Chasing"));
  Frames(4);
  // The condition stays true on each of these frames, yet the state must not be entered again: 4 *
  // 0.125 s of a 1 s clip is 0.5.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);  // not restarted each frame
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().loop);
  anim->SetInteger("status", 5);
  // Goes straight from Chasing to Caught, since an any-state transition does not depend on the
  // current state.
  Frames(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Caught"));
  EXPECT_EQ(anim->GetInteger("status"), 5);
}

TEST_F(AnimatorTest, PlayByNameKeepsACurrentStateGoingAndSpeedScalesTime) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("SpeedLightAnimationOff", Clip("off", 1.0f, WrapMode::Loop));
  c->AddState("SpeedLightAnimationOn", Clip("on", 1.0f, WrapMode::Loop));
  auto* lamp = GameObject::Create("lamp")->AddComponent<Animator>();
  lamp->setRuntimeAnimatorController(c);
  for (int i = 0; i < 4; ++i) {
    // Play without a time leaves a state that is already current running. If it restarted, the
    // time after the loop would be 0.125 and not 0.5.
    lamp->Play("SpeedLightAnimationOn");  // asked every frame, as a gauge does
    Frames(1);
  }
  EXPECT_NEAR(lamp->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
  lamp->Play("SpeedLightAnimationOn", 0, 0.0f);  // with a time, it starts over
  // Read before another frame runs, so the restart must take effect at once.
  EXPECT_FLOAT_EQ(lamp->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
  lamp->speed = 2;
  Frames(2);
  // Two frames at double speed: 2 * 0.125 * 2 = 0.5 of the 1 s clip.
  EXPECT_NEAR(lamp->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
  // Freezes the state where it is: two more frames leave the time unchanged and do not reset it.
  lamp->StopPlayback();
  Frames(2);
  EXPECT_NEAR(lamp->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
  EXPECT_TRUE(lamp->HasState(0, Animator::StringToHash("SpeedLightAnimationOff")));
}

TEST_F(AnimatorTest, UnknownNamesLogOnceAndChangeNothing) {
  std::vector<std::string> log;
  auto* anim = GameObject::Create("fade")->AddComponent<Animator>();
  LogCapture capture;
  // Logs the "has no controller" message counted at the end and is otherwise ignored.
  anim->SetTrigger("FadeOut");  // no controller yet
  anim->setRuntimeAnimatorController(PanelController(&log));
  // Three rounds of the same mistakes must give one message each, or a script that repeats a call
  // each frame would flood the log.
  for (int i = 0; i < 3; ++i) {
    anim->SetBool("Missing", true);
    anim->Play("NoSuchState");
    Frames(1);
  }
  // FadeWhite is declared as a Bool, so the integer is refused and the message names both types.
  anim->SetInteger("FadeWhite", 1);  // wrong type
  EXPECT_FALSE(anim->GetBool("Missing"));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Idle"));
  EXPECT_EQ(capture.Count("parameter 'Missing' does not exist"), 1);
  EXPECT_EQ(capture.Count("state 'NoSuchState' could not be found"), 1);
  EXPECT_EQ(capture.Count("'FadeWhite' is a Bool, not a Int"), 1);
  EXPECT_EQ(capture.Count("has no controller"), 1);
}

TEST_F(AnimatorTest, ClipsDriveTransformsAndSendTheirEvents) {
  class Receiver : public MonoBehaviour {
   public:
    int ends = 0;
    // Clip events find their receiver by this registered name, which has to match the one given to
    // AddEvent.
    void Awake() override { RegisterMethod("OnSlideEnd", [this] { ++ends; }); }
  };
  GameObject* label = GameObject::Create("label");
  auto* r = label->AddComponent<Receiver>();
  // The name matters: the clip's curve reaches this object by the path "glow", relative to the
  // object that plays it. An empty path means that object itself.
  GameObject* child = GameObject::Create("glow");
  child->transform()->SetParent(label->transform());

  auto slide = std::make_shared<AnimationClip>();  // no set length: its curves give it one
  slide->name = "slide";
  slide->SetCurve("", "localPosition.x", AnimationCurve::Linear(0, -100, 1, 0));
  // Constant 0 from time 0 to 1, which keeps the child inactive while the clip plays.
  slide->SetCurve("glow", "active", AnimationCurve::Constant(0, 1, 0));
  // Placed exactly at the clip's end, so it must still fire on the frame in which playback
  // finishes.
  slide->AddEvent({1.0f, "OnSlideEnd", {}});
  // A property that cannot be animated is refused by the return value.
  EXPECT_FALSE(slide->SetCurve("", "rotation.w", AnimationCurve::Linear(0, 0, 1, 1)));

  auto* player = label->AddComponent<Animation>();
  player->AddClip(slide, "slide");
  EXPECT_TRUE(player->Play("slide"));
  // Play applies the clip's first values immediately, so the label does not show its old position
  // for a frame.
  EXPECT_FLOAT_EQ(label->transform()->localPosition().x, -100.0f);
  EXPECT_FALSE(child->activeSelf());
  Frames(4);
  // 4 frames are 0.5 s, halfway from -100 to 0.
  EXPECT_NEAR(label->transform()->localPosition().x, -50.0f, 1e-4f);
  EXPECT_TRUE(player->IsPlaying("slide"));
  Frames(4);
  // At 1 s the label rests on the curve's last value, playback has ended and the event has been
  // delivered once.
  EXPECT_FLOAT_EQ(label->transform()->localPosition().x, 0.0f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(r->ends, 1);

  // Playing again while it plays does not rewind; stop first to start over.
  player->Play("slide");
  Frames(2);
  player->Play("slide");
  // 2 frames are 0.25 s, giving -100 + 25 = -75; a rewind would have put it back at -100.
  EXPECT_NEAR(label->transform()->localPosition().x, -75.0f, 1e-4f);
  player->Stop();
  player->Play("slide");
  EXPECT_FLOAT_EQ(label->transform()->localPosition().x, -100.0f);

  LogCapture capture;
  EXPECT_FALSE(player->Play("missing"));
  EXPECT_TRUE(capture.Contains("clip 'missing' could not be found"));
}

}  // namespace

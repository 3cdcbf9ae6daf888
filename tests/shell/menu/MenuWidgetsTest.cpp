// The menus' small widgets: the Escape quit panel and the rules pop-up that takes its key, the
// input placeholder, and the screen-sleep keeper without the app clock.
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/AnimationClip.h"
#include "platform/scene/Animator.h"
#include "platform/ui/canvas/InputField.h"
#include "shell/menu/widgets/CloseGame.h"
#include "shell/menu/widgets/CustomInputField.h"
#include "shell/menu/widgets/RullsPopup.h"
#include "shell/menu/widgets/ScreenSleepTimeoutController.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class MenuWidgets : public testsupport::EngineTest {
 public:
  // A whole key press: one frame down and one frame up, so a widget that acts on the release has
  // had a frame to see it when this returns.
  void ReleaseEscape() {
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    Input::SetKey(KeyCode::Escape, false);
    Frames(1);
  }
};

TEST_F(MenuWidgets, TheQuitPanelHidesWhenItsClosingEndsSoEscapeOpensItAgainButNotOverTheRules) {
  // The flag is static and outlives the objects, so it is cleared at the start and again at the
  // end of the test.
  RullsPopup::popupShow = false;
  GameObject* panel = GameObject::Create("ClosePanel");
  panel->SetActive(false);
  auto* anim = panel->AddComponent<Animator>();
  auto ctrl = std::make_shared<AnimatorController>();
  auto clip = std::make_shared<AnimationClip>();
  // The closing clip shrinks the panel from 1 to 0.01 in 0.5 s, or 30 frames. Ten frames after
  // closing starts the panel must therefore still be on, and after 50 it must be off.
  clip->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 1, 0.5f, 0.01f));
  ctrl->AddState("Idle");
  ctrl->AddState("PopupBack", clip);
  anim->setRuntimeAnimatorController(ctrl);
  auto* quit = GameObject::Create("Quit")->AddComponent<CloseGame>();
  quit->closePanel = panel;
  quit->closePanelAnimation = anim;
  GameObject* rules = GameObject::Create("Rules");
  auto* popup = GameObject::Create("RulesHolder")->AddComponent<RullsPopup>();
  popup->popup = rules;
  Frames(1);

  ReleaseEscape();
  EXPECT_TRUE(panel->activeSelf());
  // The answer false keeps the game running. The panel is switched off when the closing animation
  // has ended and not within this call, since the player would otherwise not see it shrink.
  quit->ClosingGame(false);
  Frames(10);
  EXPECT_TRUE(panel->activeSelf());  // while it closes
  Frames(40);
  EXPECT_FALSE(panel->activeSelf());

  popup->OpenPopup();
  ReleaseEscape();  // closes the rules, not opens the quit panel
  EXPECT_FALSE(rules->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  // The pause separates the two presses: the first was used up by the rules, and one made later
  // has to reach the quit panel again.
  Frames(40);
  ReleaseEscape();
  EXPECT_TRUE(panel->activeSelf());
  RullsPopup::popupShow = false;
}

TEST_F(MenuWidgets, ThePlaceholderShowsExactlyWhileTheInputIsEmpty) {
  GameObject* go = GameObject::Create("Field");
  auto* field = go->AddComponent<InputField>();
  // The hint is given its placeholder but no field, so it depends on sitting on the same object as
  // the InputField.
  auto* hint = go->AddComponent<CustomInputField>();
  hint->defultText = GameObject::Create("Placeholder");
  field->setText("a");
  // The test calls this by hand after each change of text, because the placeholder is brought up
  // to date here and both directions have to be checked.
  hint->EnableDisable();
  EXPECT_FALSE(hint->defultText->activeSelf());
  field->setText("");
  hint->EnableDisable();
  EXPECT_TRUE(hint->defultText->activeSelf());
}

TEST_F(MenuWidgets, TheSleepKeeperWithoutTheAppClockLeavesTheScreenAlone) {
  // The timeout is static, so it is set to a known value first; otherwise an unchanged value would
  // prove nothing.
  Screen::sleepTimeout = ScreenSleepTimeoutController::kSystemSetting;
  auto* keeper = GameObject::Create("Sleep")->AddComponent<ScreenSleepTimeoutController>();
  Frames(1);
  keeper->initial();
  // 4200 frames are 70 seconds, long enough for a timer of up to a minute to have fired.
  Frames(60 * 70);
  // Without the clock the keeper does not count itself as set up, even though initial() was
  // called.
  EXPECT_FALSE(keeper->init);
  EXPECT_EQ(Screen::sleepTimeout, ScreenSleepTimeoutController::kSystemSetting);
}

}  // namespace

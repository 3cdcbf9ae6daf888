/*
 * Small scene behaviours, of which the sprite animation holds nearly all the logic. Enabling it
 * rewinds and plays; Update then advances at most one frame per call once the due time has passed,
 * and UpdateSprite shows the frame and sets the next due time. The component's own enabled flag is
 * the playing state, so pausing is simply disabling.
 */
#include "uikit/utilities/SmallComponents.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/widgets/UI2DSprite.h"

void FadeInOut::FadeOut() {
  if (eng::Animator* a = GetComponent<eng::Animator>()) a->SetTrigger("FadeOut");
}

bool DontDestroy::testMode = false;

void DontDestroy::Start() { eng::DontDestroyOnLoad(gameObject()); }

void Disable::DisableIt() {
  if (eng::Transform* p = transform()->parent()) p->gameObject()->SetActive(false);
}

void UIToggle::Toggle() {
  // Set before the value changes, so that code reading `current` during the change finds this
  // toggle.
  eng::UIToggle::current = this;
  setValue(!value());
}

exUI2DSpriteAnimation::exUI2DSpriteAnimation() {
  RegisterMethod("Play", std::function<void()>([this] { Play(); }));
  RegisterMethod("Pause", std::function<void()>([this] { Pause(); }));
  RegisterMethod("ResetToBeginning", std::function<void()>([this] { ResetToBeginning(); }));
  RegisterMethod("HidePrompt", std::function<void()>([this] { HidePrompt(); }));
}

// Update counts StopInMiddleFrames down, so the configured number is kept here to be restored
// after each pass.
void exUI2DSpriteAnimation::Awake() { first = StopInMiddleFrames; }

void exUI2DSpriteAnimation::OnEnable() {
  ResetToBeginning();
  Play();
}

float exUI2DSpriteAnimation::Now() const { return ignoreTimeScale ? eng::Time::realtimeSinceStartup() : eng::Time::time(); }

void exUI2DSpriteAnimation::ResetToBeginning() {
  mIndex = framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0;
  UpdateSprite();
}

void exUI2DSpriteAnimation::Play() {
  if (frames.empty()) return;
  // A stopped one-shot animation whose next step would leave the frames starts over: with 5 frames
  // at index 4 playing forwards, next is 5 and the index returns to 0.
  if (!enabled() && !loop) {
    int next = framerate > 0 ? mIndex + 1 : mIndex - 1;
    if (next < 0 || next >= static_cast<int>(frames.size())) mIndex = framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0;
  }
  setEnabled(true);
  UpdateSprite();
}

void exUI2DSpriteAnimation::UpdateSprite() {
  // The target is looked up on first use and then kept. With neither kind of sprite on the object
  // there is nothing to draw on, so the component disables itself.
  if (!mUnitySprite && !mNguiSprite) {
    mUnitySprite = GetComponent<eng::SpriteRenderer>();
    mNguiSprite = GetComponent<eng::UI2DSprite>();
    if (!mUnitySprite && !mNguiSprite) {
      setEnabled(false);
      return;
    }
  }
  // At 20 or -20 frames per second the next frame is due 0.05 seconds from now; the test avoids
  // dividing by zero.
  if (framerate != 0) mUpdate = Now() + std::fabs(1.0f / static_cast<float>(framerate));
  if (mIndex < 0 || mIndex >= static_cast<int>(frames.size())) return;
  if (mUnitySprite) mUnitySprite->sprite = frames[mIndex];
  else if (mNguiSprite) mNguiSprite->nextSprite = frames[mIndex];
}

void exUI2DSpriteAnimation::Update() {
  if (frames.empty()) {
    setEnabled(false);
    return;
  }
  if (framerate == 0) return;
  float now = Now();
  if (!(now > mUpdate)) return;
  mUpdate = now;
  // The prompt appears on the step taken from the frame just before MiddleFrame, index 49 for the
  // default 50.
  if (PromptText && mIndex == MiddleFrame - 1) {
    PromptText->SetActive(true);
    StartCoroutine(HidePromptLater());
  }
  int index = mIndex;
  // The hold repeats the frame after MiddleFrame, one count per step. With the defaults, index 51
  // stays for ten extra steps, half a second at 20 frames per second, before the animation moves
  // on.
  if (mIndex == MiddleFrame + 1 && StopInMiddleFrames > 0) {
    --StopInMiddleFrames;
  } else {
    index = framerate > 0 ? mIndex + 1 : mIndex - 1;
  }
  int n = static_cast<int>(frames.size());
  if (index < 0 || index >= n) {
    StopInMiddleFrames = first;
    if (!loop) {
      // Listeners run while the object is still active; it is deactivated only afterwards.
      EndAction.Invoke();
      gameObject()->SetActive(false);
      return;
    }
  }
  // The remainder of a negative number is negative in C++, hence the second one: with 5 frames,
  // index -1 becomes 4 and index 5 becomes 0.
  mIndex = ((index % n) + n) % n;
  UpdateSprite();
}

eng::Coroutine exUI2DSpriteAnimation::HidePromptLater() {
  // Waits in real time, so the prompt also goes away while game time is stopped.
  co_await eng::WaitForSecondsRealtime{2};
  HidePrompt();
}

void exUI2DSpriteAnimation::HidePrompt() {
  if (PromptText) PromptText->SetActive(false);
}

#pragma once
// Small scene components of the UI layer: a fade-out trigger, a keep-across-scenes marker,
// deactivation helpers, a toggle switch, and a frame-by-frame sprite animation that holds at
// a middle frame and can show a prompt there.
#include <memory>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/scene/Animator.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/tweens/UIPlayTween.h"
#include "platform/ui/controls/UIToggle.h"

namespace eng {
class Sprite;
class SpriteRenderer;
class UI2DSprite;
}  // namespace eng

class FadeInOut : public eng::MonoBehaviour {
 public:
  // Fires the "FadeOut" trigger of the animator on this object.
  void FadeOut();
};

class DontDestroy : public eng::MonoBehaviour {
 public:
  static bool testMode;

 protected:
  void Start() override;
};

class Disable : public eng::MonoBehaviour {
 public:
  // Deactivates the parent object.
  void DisableIt();
};

class DisableIt : public eng::StateMachineBehaviour {
 public:
  void OnStateExit(eng::Animator&, const eng::AnimatorStateInfo&, int) override {}
};

class UIToggle : public eng::UIToggle {
 public:
  // Flips the toggle the way the player would (a grouped toggle that must stay on stays on).
  void Toggle();
};

class UIPlayTweenWithFinish : public eng::UIPlayTween {};

struct PopUpContent {};

class exUI2DSpriteAnimation : public eng::MonoBehaviour {
 public:
  exUI2DSpriteAnimation();

  int framerate = 20;  // frames per second; negative plays backwards, 0 stops
  bool ignoreTimeScale = true;
  bool loop = true;
  bool PlayOnAwak = false;
  eng::EventList EndAction;
  eng::Ref<eng::GameObject> PromptText;
  std::vector<std::shared_ptr<eng::Sprite>> frames;
  int MiddleFrame = 50;
  int StopInMiddleFrames = 10;

  bool isPlaying() const { return enabled(); }
  int framesPerSecond() const { return framerate; }
  void setFramesPerSecond(int fps) { framerate = fps; }
  int frameIndex() const { return mIndex; }

  void Play();
  void Pause() { setEnabled(false); }
  void ResetToBeginning();
  void HidePrompt();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void UpdateSprite();
  float Now() const;
  eng::Coroutine HidePromptLater();

  eng::Ref<eng::SpriteRenderer> mUnitySprite;
  eng::Ref<eng::UI2DSprite> mNguiSprite;
  int mIndex = 0;
  float mUpdate = 0;
  int first = 10;
};

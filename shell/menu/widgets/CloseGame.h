#pragma once
// A quit panel opened by releasing Escape (unless the rules pop-up took that release). Its
// "no" plays the panel's closing animation and hides the panel when the animation ends, so the
// next Escape opens it again. Main thread only.
#include "platform/engine/EngineAll.h"
#include "platform/scene/Animator.h"

class CloseGame : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> closePanel;
  eng::Ref<eng::Animator> closePanelAnimation;

  void Update() override;
  void ClosingGame(bool close);

 private:
  eng::Coroutine HideAfterAnimation();
};

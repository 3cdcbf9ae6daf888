#pragma once
// A rules pop-up that Escape closes. While it is open, and for 0.5 s after the release that
// closed it, popupShow keeps the quit panel (CloseGame) from opening on the same key.
#include "platform/engine/EngineAll.h"

class RullsPopup : public eng::MonoBehaviour {
 public:
  static inline bool popupShow = false;
  eng::Ref<eng::GameObject> popup;

  void OpenPopup();
  void Update() override;

 private:
  eng::Coroutine ClearLater();
};

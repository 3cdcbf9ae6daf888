#pragma once
// Brings a clicked item to the middle of its view: through the carousel above it when there
// is one, else by springing the clipping panel above it; seven frames later the carousel
// recentres so that its page and dots follow.
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "uikit/carousel/UICenterOnChild.h"

class UICenterOnClick : public eng::MonoBehaviour {
 public:
  UICenterOnClick();

  eng::Ref<UICenterOnChild> Grid;  // the carousel the delayed recentre found

  // The delayed recentre.
  eng::Coroutine Recenter();

 protected:
  virtual void OnClick();
};

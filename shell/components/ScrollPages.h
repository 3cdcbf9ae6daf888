#pragma once
// Holds the scroll view of its object. It would pass a scroll to the view given pointer data;
// nothing gives it any, so it only keeps the reference.
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/ScrollRect.h"

class ScrollPages : public eng::MonoBehaviour {
 public:
  eng::ScrollRect* scrollRect() const { return sRect.get(); }

 protected:
  void Start() override { sRect = eng::Ref<eng::ScrollRect>(gameObject()->GetComponent<eng::ScrollRect>()); }

 private:
  eng::Ref<eng::ScrollRect> sRect;
};

#pragma once
// The store flavour's text layer over the intro: once the slides' long glide has ended
// (`animationEnded`, set by the slide controller), a touch on the layer shows the swipeable
// text panel `scrollabletext`; the panel hides again `timeHiding` seconds after its scroller
// last came to rest or was touched, unless it is gliding or being dragged. Main thread only.
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/EventSystem.h"

class TouchTexts : public eng::MonoBehaviour, public eng::IPointerDownHandler {
 public:
  eng::GameObject* scrollabletext = nullptr;
  int timeHiding = 8;
  static inline bool animationEnded = false;

  void Awake() override;
  void FixedUpdate() override;
  void OnPointerDown(eng::PointerEventData& e) override;
  void touchScreen();
};

/*
 * A touch and the fixed step meet in the scroller's `lastTimeStop`: the touch renews it and may
 * show the panel, the fixed step measures from it and may hide the panel.
 */
#include "shell/intro/TouchTexts.h"

#include "platform/engine/Route.h"
#include "shell/intro/ScrollSnapRect.h"

using namespace eng;

void TouchTexts::Awake() {
  // A second visit of the intro in one process waits for its own glide again.
  animationEnded = false;
}

void TouchTexts::FixedUpdate() {
  if (!scrollabletext || !scrollabletext->activeSelf()) return;
  ScrollSnapRect* scroller = ScrollSnapRect::instance.get();
  if (!scroller) return;
  if (Time::time() - scroller->lastTimeStop > static_cast<float>(timeHiding) && !scroller->gliding() &&
      !scroller->dragging())
    scrollabletext->SetActive(false);
}

void TouchTexts::OnPointerDown(PointerEventData&) {
  // Stamped before touchScreen shows the panel; with an old stamp the next fixed step could hide
  // it at once.
  if (ScrollSnapRect* scroller = ScrollSnapRect::instance.get()) scroller->lastTimeStop = Time::time();
  touchScreen();
}

void TouchTexts::touchScreen() {
  if (animationEnded && scrollabletext && !scrollabletext->activeSelf()) {
    scrollabletext->SetActive(true);
    Route::Panel("intro texts");
  }
}

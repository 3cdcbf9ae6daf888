/*
 * Builds the tween on demand: playing and restarting both go through Ensure, which keeps a live
 * tween or calls create again, while the other controls act on whatever handle is held.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/engine/Debug.h"

namespace eng {

bool TweenAnimation::Ensure() {
  if (tween_.IsActive()) return true;
  if (!create) {
    Debug::LogWarning("TweenAnimation on '" + name() + "' has no tween to play");
    return false;
  }
  tween_ = create();
  if (!tween_.valid()) return false;
  tween_.SetAutoKill(autoKill);
  return true;
}

void TweenAnimation::Start() {
  if (autoPlay) DOPlay();
}

void TweenAnimation::DOPlay() {
  if (Ensure()) tween_.Play();
}

void TweenAnimation::DORestart() {
  bool fresh = !tween_.IsActive();
  if (!Ensure()) return;
  // A tween built just now needs no rewinding; only one kept from before does.
  if (!fresh) tween_.Restart();
}

void TweenAnimation::DOPause() { tween_.Pause(); }
void TweenAnimation::DOComplete() { tween_.Complete(); }
void TweenAnimation::DOKill() { tween_.Kill(); }
void TweenAnimation::OnDestroy() { tween_.Kill(); }

}  // namespace eng

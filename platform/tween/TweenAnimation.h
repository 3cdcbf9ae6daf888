#pragma once
// A tween set up on an object in the scene and played from code: `create` builds the tween
// (a shake, a move...) on first play. DORestart plays it again from the start, building it
// anew when it has been killed, so a finished tween can always be replayed.
#include <functional>

#include "platform/engine/MonoBehaviour.h"
#include "platform/tween/Tween.h"

namespace eng {

class TweenAnimation : public MonoBehaviour {
 public:
  std::function<Tween()> create;
  bool autoPlay = true;   // play on the first frame
  bool autoKill = false;  // keep the finished tween for DORestart

  void DOPlay();
  void DORestart();
  void DOPause();
  void DOComplete();
  void DOKill();
  const Tween& tween() const { return tween_; }

  void Start() override;
  void OnDestroy() override;

 private:
  bool Ensure();
  Tween tween_;
};

}  // namespace eng

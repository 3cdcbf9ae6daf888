#pragma once
// Runs the engine's tweens once a frame, after Update, routines and invocations.
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

namespace eng {

class TweenSystem : public EngineSystem {
 public:
  // The running engine's.
  static TweenSystem& Get();

  ~TweenSystem() override;
  Tween Add(std::shared_ptr<detail::TweenCore> core);
  void PostUpdate() override;
  int order() const override { return 10; }

  // By id or target; the number of tweens affected.
  int Kill(const TweenId& idOrTarget, bool complete);
  int KillAll(bool complete);
  int Complete(const TweenId& idOrTarget);
  int Pause(const TweenId& idOrTarget);
  int Play(const TweenId& idOrTarget);
  int Restart(const TweenId& idOrTarget);
  bool IsTweening(const TweenId& idOrTarget, bool alsoCheckIfIsPlaying) const;
  int TotalPlayingTweens() const;
  int TotalActiveTweens() const;

  // The core operations the handle uses.
  static void KillCore(detail::TweenCore& c, bool complete);
  static void CompleteCore(detail::TweenCore& c);
  static void RestartCore(detail::TweenCore& c, bool includeDelay, bool play);

 private:
  static bool Matches(const detail::TweenCore& c, const TweenId& key);
  void Step(detail::TweenCore& c, float dt);
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace eng

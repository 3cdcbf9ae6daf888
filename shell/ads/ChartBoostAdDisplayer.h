#pragma once
// The base of the ad displayers: one ads-service placement, a Show routine that follows one
// ad with four optional actions, and Destroy. The base does nothing; the rewarded-video
// displayer is the one the game uses. Main thread only.
#include <functional>
#include <string>

#include "platform/engine/Coroutine.h"

class ChartBoostAdDisplayer {
 public:
  using Action = std::function<void()>;

  explicit ChartBoostAdDisplayer(std::string unitId) : adUnitId(std::move(unitId)) {}
  virtual ~ChartBoostAdDisplayer() = default;

  std::string adUnitId;

  // A routine for the caller's host to run; the base's ends at once and calls nothing.
  virtual eng::Coroutine Show(Action OnShow, Action OnClosed, Action OnFailed, Action OnRewarded);
  virtual void Destroy() {}
};

#pragma once
// Requests, shows and follows one rewarded video of the ads service at its placement. It
// listens to the service's five rewarded-video events from construction until Unsubscribe
// (its controller's end) or its own destruction, so a displayer that is gone never hears an
// event. The routines run on the controller that started them and wait on the unscaled
// clock: a paused game (time scale 0) neither stops a request nor a show, and both have a
// limit, so a network that never answers ends as a failure and a video whose close never
// comes ends as closed (with the reward only when it was watched to the end). Main thread only.
#include "shell/ads/ChartBoostAdDisplayer.h"

namespace eng {
class Engine;
}

class ChartBoostRewardedVideoDisplayer : public ChartBoostAdDisplayer {
 public:
  static constexpr float kRequestLimit = 20;   // seconds
  static constexpr float kShowLimit = 120;     // seconds
  static constexpr float kPoll = 0.1f;

  explicit ChartBoostRewardedVideoDisplayer(std::string unitId);
  ~ChartBoostRewardedVideoDisplayer() override;

  bool requestingRewarded = false;
  bool rewardedOnShowing = false;
  bool shouldGetReward = false;

  eng::Coroutine Show(Action OnShow, Action OnClosed, Action OnFailed, Action OnRewarded) override;
  eng::Coroutine RequestRewardedAd(float timeout);
  bool rewardedIsLoaded() const;
  bool IsLoaded() const { return rewardedIsLoaded(); }
  bool IsShown() const { return rewardedOnShowing; }
  void Destroy() override;
  void Unsubscribe();

 private:
  int listener_ = 0;
  eng::Engine* engine_ = nullptr;  // whose service holds the subscription
};

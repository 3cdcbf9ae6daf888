#pragma once
// The rewarded-video controller: on its first frame it makes the one displayer of the process
// (the static rewardedVideoDisplayer) and asks the ads service to cache a rewarded video and
// an interstitial; ShowRewarded then shows a video with the caller's four optional actions.
// It lives on the persistent services object (or, when the game starts without one, on a
// kept object of its own), so the main menu finds it after every reload. When it goes, its
// displayer stops listening to the service. Main thread only.
#include <memory>

#include "backend/DidaZiveviz/Singleton.h"
#include "shell/ads/ChartBoostRewardedVideoDisplayer.h"

class ChartBoostController : public DidaZiveviz::Singleton<ChartBoostController> {
 public:
  using Action = ChartBoostAdDisplayer::Action;

  bool TestMode = false;
  static inline std::shared_ptr<ChartBoostRewardedVideoDisplayer> rewardedVideoDisplayer;
  static inline bool isInited = false;

  // The controller on the persistent object, made there when there is none yet.
  static ChartBoostController* Ensure();

  static void ShowRewarded(Action OnShow, Action OnClosed, Action OnFailed, Action OnReward);
  static void ShowBanner(int, int) {}
  static void DestoryBanner(int, int) {}

  void Start() override;
  void OnDestroy() override;
};

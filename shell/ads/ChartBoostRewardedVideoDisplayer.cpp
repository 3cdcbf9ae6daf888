/*
 * Turns the ads service's events into three flags that the routines poll. Show first runs
 * RequestRewardedAd, then starts the video and waits until a closing event or the time limit
 * clears rewardedOnShowing. It reports the reward before the close and finally resets the flags
 * through Destroy.
 */
#include "shell/ads/ChartBoostRewardedVideoDisplayer.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/services/Ads.h"

using namespace eng;

ChartBoostRewardedVideoDisplayer::ChartBoostRewardedVideoDisplayer(std::string unitId)
    : ChartBoostAdDisplayer(std::move(unitId)) {
  Unsubscribe();
  engine_ = &Engine::current();
  listener_ = Ads::Current().AddListener([this](const Ads::Event& e) {
    switch (e.kind) {
      case Ads::EventKind::Cached:
        Debug::Log("OnRewardedLoaded : " + e.placement);
        requestingRewarded = false;
        break;
      case Ads::EventKind::FailedToLoad:
        Debug::Log(std::string("OnRewardedFailedToLoad : ") + Ads::ErrorName(e.error));
        requestingRewarded = false;
        break;
      case Ads::EventKind::Closed:
        Debug::Log("OnRewardedAdClosed" + e.placement);
        rewardedOnShowing = false;
        break;
      case Ads::EventKind::Dismissed:
        Debug::Log("Rewarded Video Show Error : " + e.placement);
        rewardedOnShowing = false;
        break;
      // Completion only notes the reward; the show goes on until Closed or Dismissed arrives, so
      // OnRewarded is not called from inside the event.
      case Ads::EventKind::Completed:
        Debug::Log("OnUserEarnedReward : " + std::to_string(e.amount));
        shouldGetReward = true;
        break;
    }
  });
}

ChartBoostRewardedVideoDisplayer::~ChartBoostRewardedVideoDisplayer() { Unsubscribe(); }

void ChartBoostRewardedVideoDisplayer::Unsubscribe() {
  // The listener number belongs to the service of the engine stored at construction, so it is
  // removed only while that engine is current. Clearing both fields makes a repeated call
  // harmless.
  if (listener_ && engine_ && Engine::currentOrNull() == engine_) Ads::Current().RemoveListener(listener_);
  listener_ = 0;
  engine_ = nullptr;
}

bool ChartBoostRewardedVideoDisplayer::rewardedIsLoaded() const {
  return Engine::currentOrNull() && Ads::Current().HasRewardedVideo(Ads::kDefaultPlacement);
}

void ChartBoostRewardedVideoDisplayer::Destroy() {
  requestingRewarded = false;
  rewardedOnShowing = false;
  shouldGetReward = false;
}

Coroutine ChartBoostRewardedVideoDisplayer::RequestRewardedAd(float timeout) {
  // If a request is already pending, this call sends no second one and just waits on the same
  // flag.
  if (!requestingRewarded) {
    if (rewardedIsLoaded()) co_return;
    requestingRewarded = true;
    shouldGetReward = false;
    Ads::Current().CacheRewardedVideo(Ads::kDefaultPlacement);
  }
  const double since = Engine::current().realtimeSinceStartup();
  // The loop ends on a cached event, a load error or the timeout without saying which, so Show
  // asks rewardedIsLoaded afterwards.
  while (requestingRewarded && Engine::current().realtimeSinceStartup() - since < timeout)
    co_await WaitForSecondsRealtime{kPoll};
}

Coroutine ChartBoostRewardedVideoDisplayer::Show(Action OnShow, Action OnClosed, Action OnFailed, Action OnRewarded) {
  if (rewardedOnShowing) {
    if (OnFailed) OnFailed();
    co_return;
  }
  co_await RequestRewardedAd(kRequestLimit);
  if (!rewardedIsLoaded()) {
    if (OnFailed) OnFailed();
    co_return;
  }
  // Drops a completion left from earlier, so the reward must be earned by this video.
  shouldGetReward = false;
  Ads::Current().ShowRewardedVideo(Ads::kDefaultPlacement);
  if (OnShow) OnShow();
  rewardedOnShowing = true;
  // The service's events arrive in the frame's pre-update; a dismiss may already be queued.
  const double since = Engine::current().realtimeSinceStartup();
  while (rewardedOnShowing) {
    // With a poll of 0.1 seconds and a limit of 120, a video that never reports its close ends at
    // the first check at or past 120 seconds.
    if (Engine::current().realtimeSinceStartup() - since >= kShowLimit) {
      Debug::Log("The rewarded video did not close in time: it counts as closed");
      rewardedOnShowing = false;
      break;
    }
    co_await WaitForSecondsRealtime{kPoll};
  }
  // A show ended by the limit comes through here too, and still pays out if the completion event
  // had arrived.
  if (shouldGetReward && OnRewarded) OnRewarded();
  if (OnClosed) OnClosed();
  Destroy();
}

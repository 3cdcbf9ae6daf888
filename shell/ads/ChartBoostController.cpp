/*
 * Finds or creates the controller, whose Start builds the shared displayer and requests both kinds
 * of ad, and runs each show as a coroutine on the controller. The displayer is static, so its
 * subscription has to be ended explicitly when it is replaced or the controller goes.
 */
#include "shell/ads/ChartBoostController.h"

#include "platform/engine/EngineAll.h"
#include "platform/services/Ads.h"
#include "shell/start/CheckVersion.h"

using namespace eng;

ChartBoostController* ChartBoostController::Ensure() {
  if (ChartBoostController* found = FindObjectOfType<ChartBoostController>()) return found;
  CheckVersion* services = CheckVersion::Instance();
  GameObject* host = services ? services->gameObject() : nullptr;
  if (!host) {
    host = GameObject::Create("Ads");
    DontDestroyOnLoad(host);
  }
  return host->AddComponent<ChartBoostController>();
}

void ChartBoostController::Start() {
  Ads& ads = Ads::Current();
  if (!ads.IsInitialized()) Debug::Log("The ads service is not initialised");
  isInited = true;
  // Another holder of the shared pointer could keep the old displayer alive, so dropping the
  // pointer alone might leave it listening.
  if (rewardedVideoDisplayer) rewardedVideoDisplayer->Unsubscribe();
  rewardedVideoDisplayer = std::make_shared<ChartBoostRewardedVideoDisplayer>(Ads::kDefaultPlacement);
  ads.CacheRewardedVideo(Ads::kDefaultPlacement);
  ads.CacheInterstitial(Ads::kDefaultPlacement);
}

void ChartBoostController::OnDestroy() {
  Singleton::OnDestroy();
  if (rewardedVideoDisplayer) {
    rewardedVideoDisplayer->Unsubscribe();
    rewardedVideoDisplayer.reset();
  }
}

void ChartBoostController::ShowRewarded(Action OnShow, Action OnClosed, Action OnFailed, Action OnReward) {
  ChartBoostController* host = Instance();
  const auto displayer = rewardedVideoDisplayer;
  // A call before Start has made the displayer, or during a running video, fails at once instead
  // of queueing.
  if (!host || !displayer || displayer->rewardedOnShowing) {
    if (OnFailed) OnFailed();
    return;
  }
  host->StartCoroutine(displayer->Show(std::move(OnShow), std::move(OnClosed), std::move(OnFailed), std::move(OnReward)));
}

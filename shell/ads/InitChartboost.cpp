/*
 * Shows the home-screen interstitial at start, if a version check exists with googlePlay set.
 */
#include "shell/ads/InitChartboost.h"

#include "platform/services/Ads.h"
#include "shell/start/CheckVersion.h"

void InitChartboost::Start() {
  CheckVersion* version = CheckVersion::Instance();
  if (version && version->googlePlay) eng::Ads::Current().ShowInterstitial(eng::Ads::kHomeScreen);
}

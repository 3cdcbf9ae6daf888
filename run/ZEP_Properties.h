#pragma once
// The run's settings asset "ZEP_Properties", loaded once by resource name and kept for the
// process. A missing asset leaves the cache empty (the engine logs the name) and the next
// access tries again.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/AudioClip.h"

class ZEP_Properties {
 public:
  static constexpr const char* resourceName = "ZEP_Properties";
  // The cached asset; loads it while the cache is empty. Null when it cannot be loaded.
  static std::shared_ptr<ZEP_Properties> Instance();
  // Drops the cache, for a new engine in the same process (tests).
  static void ForgetCached();

  bool _1MMoneyForTesting = false;
  float minimumSpeedForOverSpeed = 60;
  float timeScale = 1.2f;
  std::vector<std::shared_ptr<eng::AudioClip>> mainMenuClips, gameplayClipsFreeRoam, gameplayClipsHighway;
  std::shared_ptr<eng::AudioClip> buttonClickAudioClip;
  std::shared_ptr<eng::AudioClip> labelSlideAudioClip;
  std::string trafficCarsLayer;
  bool useAdsForContinueTheGame = false;
  bool useAdsForFreeCoins = false;

 private:
  static inline std::shared_ptr<ZEP_Properties> cached_;
};

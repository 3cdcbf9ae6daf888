#pragma once
// An ad unit of a mediated network (none exists in the game).
#include <string>

#include "shell/ads/mediation/AdsTypes.h"

class AdvertisingUnitBase {
 public:
  virtual ~AdvertisingUnitBase() = default;
  ShowState showState = ShowState::Ready;
  std::string name;
  std::string unitKey;

  virtual void LoadAd() = 0;
  virtual void ShowAd() = 0;
  virtual void HideAd() = 0;
  virtual void OnAdLoaded() = 0;
  virtual void Init() = 0;
};

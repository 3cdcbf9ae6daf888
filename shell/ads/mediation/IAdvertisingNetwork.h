#pragma once
// An ads network adapter of the mediation controller. The game ships none; a network is
// added by implementing this.
#include <string>
#include <vector>

#include "shell/ads/mediation/AdsTypes.h"

class IAdvertisingNetwork {
 public:
  virtual ~IAdvertisingNetwork() = default;
  virtual const std::vector<std::string>& AdvertisingUnitNames() const = 0;
  virtual bool DebugMode() const = 0;
  virtual void setDebugMode(bool on) = 0;
  virtual AdsNetworkType NetworkType() const = 0;
  virtual void setNetworkType(AdsNetworkType type) = 0;
  virtual void SetDebugMode(bool debugMode) = 0;
  virtual std::string GetVersion() = 0;
  virtual void Init() = 0;
  virtual bool isInitialized() = 0;
  virtual IAdvertisingNetwork* GetNetwork() = 0;
  virtual void ShowAdvertisingUnitByName(const std::string& name) = 0;
};

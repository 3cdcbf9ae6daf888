#pragma once
// The ad mediation controller: ads-network adapters and show packages, each package naming
// ad units of the networks to show in turn. The game carries it without an adapter or a
// caller; its live ads are the rewarded videos. An empty package list or a package without
// configurations logs a line and shows nothing. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "backend/DidaZiveviz/Singleton.h"
#include "shell/ads/mediation/IAdvertisingNetwork.h"

class ADSController : public DidaZiveviz::Singleton<ADSController> {
 public:
  class AdvertisingUnitShowConfig {
   public:
    IAdvertisingNetwork* Network = nullptr;
    AdsNetworkType advertisingNetwork = AdsNetworkType::First;
    std::string advertisingUnitsName;

    AdsNetworkType AdvertisingNetwork() const { return advertisingNetwork; }
    // Binds the configuration to the controller's first network of type `v`; without one it
    // logs a line and changes nothing.
    void setAdvertisingNetwork(AdsNetworkType v);
    // The unit names of the bound type's network, for a drop-down.
    std::vector<std::string> ValuesFunction() const;
  };

  class ShowPackage {
   public:
    std::string key;
    ShowOrderType showType = ShowOrderType::networkOrder;
    bool isContiuse = false;
    std::vector<AdvertisingUnitShowConfig> advertisingUnitShowConfigs;
    int lastShowIndex = 0;

    void ShowAdvertisingUnit();
  };

  std::vector<std::shared_ptr<IAdvertisingNetwork>> advertisingNetworks;
  std::vector<ShowPackage> showPackages;

  void Start() override;
  void ShowPackage0();
  // The controller's first network of type `type`, or null.
  IAdvertisingNetwork* FindNetwork(AdsNetworkType type) const;
};

/*
 * Initialises the network adapters and shows ad units through them. ShowPackage0 hands over to the
 * first package, which picks a configuration by its index and asks the bound network to show the
 * named unit. Configurations are bound through FindNetwork, which takes the first adapter of a
 * type.
 */
#include "shell/ads/mediation/ADSController.h"

#include "platform/engine/Debug.h"

using namespace eng;

void ADSController::Start() {
  for (const auto& network : advertisingNetworks)
    if (network) network->Init();
}

IAdvertisingNetwork* ADSController::FindNetwork(AdsNetworkType type) const {
  for (const auto& network : advertisingNetworks)
    if (network && network->NetworkType() == type) return network.get();
  return nullptr;
}

void ADSController::ShowPackage0() {
  if (showPackages.empty()) {
    Debug::Log("ADSController: no show package to show");
    return;
  }
  showPackages.front().ShowAdvertisingUnit();
}

void ADSController::ShowPackage::ShowAdvertisingUnit() {
  // A package left at the default networkOrder returns here without a log line.
  if (showType != ShowOrderType::packageOrder) return;
  if (advertisingUnitShowConfigs.empty()) {
    Debug::Log("ADSController: the package " + key + " has no ad unit to show");
    return;
  }
  const int count = static_cast<int>(advertisingUnitShowConfigs.size());
  // The index is a public field, so it is wrapped into range first: with three configurations, -1
  // becomes 2 and 7 becomes 1.
  lastShowIndex = ((lastShowIndex % count) + count) % count;
  const AdvertisingUnitShowConfig& config = advertisingUnitShowConfigs[lastShowIndex];
  if (config.Network) config.Network->ShowAdvertisingUnitByName(config.advertisingUnitsName);
  else Debug::Log("ADSController: the ad unit " + config.advertisingUnitsName + " has no network");
  // Moves on even when the entry had no network, so three entries run 0, 1, 2, 0; without the flag
  // the same entry is used each time.
  if (isContiuse) lastShowIndex = (lastShowIndex + 1) % count;
}

void ADSController::AdvertisingUnitShowConfig::setAdvertisingNetwork(AdsNetworkType v) {
  ADSController* controller = ADSController::Instance();
  IAdvertisingNetwork* network = controller ? controller->FindNetwork(v) : nullptr;
  if (!network) {
    Debug::Log(std::string("first add ") + AdsNetworkTypeName(v) + "adverising network into controller");
    return;
  }
  // This is a plain pointer: the adapter is owned by the controller's list and must stay there
  // while bound.
  Network = network;
  advertisingNetwork = v;
  // The old unit name was chosen for the previous binding, so a new one must be set.
  advertisingUnitsName.clear();
}

std::vector<std::string> ADSController::AdvertisingUnitShowConfig::ValuesFunction() const {
  ADSController* controller = ADSController::Instance();
  IAdvertisingNetwork* network = controller ? controller->FindNetwork(advertisingNetwork) : nullptr;
  if (!network) return {};
  return network->AdvertisingUnitNames();
}

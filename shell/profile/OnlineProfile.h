#pragma once
// The two server-only parameters of the profile, in memory only: the device that last claimed
// the account, and the game version read with it (kept, not used).
#include <memory>
#include <string>

#include "backend/parameters/Parameters.h"

class OnlineProfile {
 public:
  std::shared_ptr<KelvraSDK::Parameter<std::string>> DeviceId =
      KelvraSDK::Parameter<std::string>::Make(KelvraSDK::ParameterNameEnum::DeviceId, false);
  std::shared_ptr<KelvraSDK::Parameter<std::string>> GameVersion =
      KelvraSDK::Parameter<std::string>::Make(KelvraSDK::ParameterNameEnum::GameVersion, false);
};

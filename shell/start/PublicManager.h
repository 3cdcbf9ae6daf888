#pragma once
// A small holder of the start flow: the signed-in user's record after the update check, and
// the online flag set in the scene. It never makes itself: Instance finds the live one.
#include <optional>

#include "backend/records/UserModel.h"
#include "platform/engine/EngineAll.h"

class PublicManager : public eng::MonoBehaviour {
 public:
  bool testmode = false;
  static inline eng::Ref<PublicManager> instance;
  bool IsOnlineUser = false;

  // The cached one, else the first live one by type; null when there is none.
  static PublicManager* Instance();

  const std::optional<KelvraSDK::UserModel>& ProfileData() const { return profileData; }
  void ProfileData(std::optional<KelvraSDK::UserModel> value) { profileData = std::move(value); }

  // Keeps the kit's stored user when online and signed in; the argument is not used.
  void AfterUpdateCheck(int getEventType);
  void CheckUpgrade() {}

 private:
  std::optional<KelvraSDK::UserModel> profileData;
};

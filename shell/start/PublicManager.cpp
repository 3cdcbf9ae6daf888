/*
 * The record goes to the holder that Instance() finds, while the online flag is read from the
 * object the call was made on.
 */
#include "shell/start/PublicManager.h"

#include "backend/kit/KelvraKit.h"

using namespace eng;

PublicManager* PublicManager::Instance() {
  if (!instance) instance = FindObjectOfType<PublicManager>();
  return instance.get();
}

void PublicManager::AfterUpdateCheck(int) {
  if (!IsOnlineUser) return;
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit || !kit->isAuthenticated()) return;
  if (PublicManager* holder = Instance()) holder->ProfileData(kit->getLocalProfileData());
}

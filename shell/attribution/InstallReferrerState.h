#pragma once
// The listener proxy handed to the store's install-referrer client: response code 0 calls
// OnConnectionReady on `callback`, any other code OnConnectionError; a disconnect does
// nothing. Called on the client's answer thread; it owns its callback, so nothing it touches
// there can have gone with a scene.
#include <memory>

#include "platform/services/InstallReferrerClient.h"
#include "shell/attribution/InstallReferrerCallback.h"

class InstallReferrerState : public eng::InstallReferrerStateListener {
 public:
  std::shared_ptr<InstallReferrerCallback> callback;

  void onInstallReferrerSetupFinished(int responseCode) override {
    if (!callback) return;
    if (responseCode == eng::InstallReferrerClient::OK) callback->OnConnectionReady();
    else callback->OnConnectionError();
  }
  void onInstallReferrerServiceDisconnected() override {}
};

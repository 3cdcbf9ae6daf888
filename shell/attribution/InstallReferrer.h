#pragma once
// Install attribution of the store flavour. On its first frame the component asks the store's
// install-referrer client for the referrer text, reads the advertising id on a worker thread,
// hands the record to the version check (CheckVersion::OnReferrerReceived) and posts it as
// JSON to the referral service, once per referrer text: the text is stored under the
// preference "installReferrer" only when the service took it (a 2xx answer within
// PostSeconds), so a failed post is tried again at the next start. Outside the store flavour
// the component removes its object at once. When done either way it removes its object.
//
// Threads: the client answers on its own thread, the advertising id is read on `thread`; both
// hand their texts to the main thread (eng::MainThread), where everything else runs.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AdvertisingIdClient.h"
#include "platform/services/InstallReferrerClient.h"
#include "shell/attribution/InstallReferrerState.h"
#include "shell/attribution/Referrer.h"

class InstallReferrer : public eng::MonoBehaviour {
 public:
  using referrerListener = std::function<void(const Referrer&)>;

  // The built-in key is a placeholder: a release build with it posts nothing.
  static constexpr const char* kPlaceholderAppKey = "YOUR_APP_KEY";
  static constexpr const char* kPreference = "installReferrer";
  // The post's time limit.
  static inline int PostSeconds = 30;
  // The referral service and its test address; empty: the backend's core address.
  static inline std::string ServiceAddress;
  static inline std::string TestServiceAddress;

  std::string AppKey = kPlaceholderAppKey;
  std::string SourceChannel = "SOURCE_CHANNEL";
  std::vector<referrerListener> OnReferrerListenerCalled;

  void Start() override;
  void OnDestroy() override;

  // Main thread: the referrer text the client gave.
  void OnConnectionReady(const std::string& referrerText);
  void OnConnectionError();

  // The address the record goes to (https unless loopback).
  std::string ReferralAddress() const;

 private:
  class Bridge;
  void CallStartConnection();
  void GetAdId(eng::Ref<InstallReferrer> self, std::string referrerText);
  eng::Coroutine SendInstallReferrer(std::string referrerText, std::string id);
  void Done();

  eng::InstallReferrerClient* _Referrer = nullptr;
  eng::AdvertisingIdClient* AdIdClient = nullptr;
  std::shared_ptr<InstallReferrerState> callback;
  std::thread thread;
  std::shared_ptr<eng::HttpRequest> request_;
};

#pragma once
// The store's install-referrer client, as a local stand-in. StartConnection answers on a thread
// of its own, as the store's service does: the listener hears the settable response code there,
// and GetInstallReferrer (any thread) gives the settable referrer text. Listeners hand what they
// need to the main thread themselves (eng::MainThread). Every call prints a route line
// "install referrer: ...". The system joins its answer threads before it goes, so a listener
// never runs after the engine. Settings are read under a lock and may change between calls.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace eng {

// The platform's listener interface; both calls come on the client's answer thread.
class InstallReferrerStateListener {
 public:
  virtual ~InstallReferrerStateListener() = default;
  virtual void onInstallReferrerSetupFinished(int responseCode) = 0;
  virtual void onInstallReferrerServiceDisconnected() = 0;
};

struct ReferrerDetails {
  std::string installReferrer;
  const std::string& getInstallReferrer() const { return installReferrer; }
};

class InstallReferrerClient : public EngineSystem {
 public:
  // The platform's response codes.
  static constexpr int OK = 0;
  static constexpr int SERVICE_UNAVAILABLE = 1;
  static constexpr int FEATURE_NOT_SUPPORTED = 2;
  static constexpr int DEVELOPER_ERROR = 3;
  static constexpr int SERVICE_DISCONNECTED = -1;

  // The running engine's client (made on first use).
  static InstallReferrerClient& Current() { return Engine::current().System<InstallReferrerClient>(); }

  ~InstallReferrerClient() override;

  // ---- the stand-in's switches ----
  void SetResponseCode(int code);
  void SetReferrer(std::string text);
  // Milliseconds the service takes before it answers.
  void SetAnswerDelayMilliseconds(int ms);

  // ---- the platform's calls ----
  void StartConnection(std::shared_ptr<InstallReferrerStateListener> listener);
  ReferrerDetails GetInstallReferrer();
  void EndConnection();

  int connections() const;
  // Waits for the answers under way (a test's clean state; the system's end).
  void Join();

 private:
  mutable std::mutex mutex_;
  int responseCode_ = OK;
  std::string referrer_;
  int delayMs_ = 0;
  int connections_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace eng

#pragma once
// The device's advertising-id client, as a local stand-in. getAdvertisingIdInfo blocks as the
// platform's does, so callers run it on a worker thread (fetch the system on the main thread
// first; the reads themselves are safe from any thread). It gives the settable id and the
// limit-ad-tracking switch, or throws AdvertisingIdUnavailable when the stand-in is set to fail,
// as the platform throws when the advertising service is missing. Each read prints the route
// line "advertising id: read" (or "advertising id: unavailable") on the main thread.
// Also the platform's thread attach and detach for such workers, which here only count.
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"

namespace eng {

struct AdvertisingIdInfo {
  std::string id;
  bool limitAdTracking = false;
  const std::string& getId() const { return id; }
  bool isLimitAdTrackingEnabled() const { return limitAdTracking; }
};

class AdvertisingIdUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AdvertisingIdClient : public EngineSystem {
 public:
  // A fixed id of the advertising id's form, so runs repeat.
  static constexpr const char* kDefaultId = "38400000-8cf0-11bd-b23e-10b96e40000d";

  // The running engine's client (made on first use); main thread.
  static AdvertisingIdClient& Current() { return Engine::current().System<AdvertisingIdClient>(); }

  AdvertisingIdInfo getAdvertisingIdInfo();

  // ---- the stand-in's switches ----
  void SetId(std::string id);
  void SetFails(bool fails);
  void SetLimitAdTracking(bool on);
  int reads() const;

 private:
  mutable std::mutex mutex_;
  std::string id_ = kDefaultId;
  bool fails_ = false;
  bool limit_ = false;
  int reads_ = 0;
};

// A worker thread's attachment to the platform's runtime: nothing to attach to here.
class AndroidRuntime {
 public:
  static void AttachCurrentThread() { ++attached_; }
  static void DetachCurrentThread() { --attached_; }
  // Threads attached and not yet detached.
  static int attached() { return attached_; }

 private:
  static inline std::atomic<int> attached_{0};
};

}  // namespace eng

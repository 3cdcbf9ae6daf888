/*
 * Guards the id, both switches and the read count with one mutex, so a worker's read returns an id
 * and a limit flag that belong together even while the main thread changes them.
 */
#include "platform/services/AdvertisingIdClient.h"

#include "platform/engine/MainThread.h"
#include "platform/engine/Route.h"

namespace eng {

AdvertisingIdInfo AdvertisingIdClient::getAdvertisingIdInfo() {
  std::lock_guard lock(mutex_);
  // Counted before the failure test, so reads() includes the reads that threw.
  ++reads_;
  // The id itself stays off the trail: it identifies the device.
  MainThread::Post([fails = fails_] { Route::Event(fails ? "advertising id: unavailable" : "advertising id: read"); });
  if (fails_) throw AdvertisingIdUnavailable("the advertising service is not available on this device");
  return AdvertisingIdInfo{id_, limit_};
}

void AdvertisingIdClient::SetId(std::string id) {
  std::lock_guard lock(mutex_);
  id_ = std::move(id);
}

void AdvertisingIdClient::SetFails(bool fails) {
  std::lock_guard lock(mutex_);
  fails_ = fails;
}

void AdvertisingIdClient::SetLimitAdTracking(bool on) {
  std::lock_guard lock(mutex_);
  limit_ = on;
}

int AdvertisingIdClient::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

}  // namespace eng

#pragma once
// Loads club and match events: serves the banners of the events cached under
// "events/event_<Id>/configuration.json" in the persistent data folder, asks the backend for
// the first page of events and, for each, its banners and full record. Sends nothing itself:
// every request goes into the bundle the caller sends (requests in its child bundle go out
// after the bundle's own answers). A plain object; main thread.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/transport/RequestBundleClass.h"
#include "devtools/events/EventResponseBase.h"

namespace devtools {

class EventManager {
 public:
  std::vector<std::shared_ptr<EventResponseBase>> events;

  // Refreshes the banners of every cached event and adds the event-list request. Throws
  // std::runtime_error naming the file when a cached event does not read.
  void GetEvents(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc);
  // Empties the cache and adds an event-list request that bypasses the server's own cache.
  void ForceGetAllEvents(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc);

 private:
  static std::filesystem::path EventDataDir();
  // None when the folder holds no configuration file; throws when the file does not read.
  static std::shared_ptr<EventResponseBase> GetEvenMainCacheData(const std::filesystem::path& folder);
  void RequestList(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, bool isForce);
  void GetEventsData(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                     const std::optional<std::vector<EventResponseBase>>& soccerEvents);

  // Reply callbacks check this before touching a manager that may be gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace devtools

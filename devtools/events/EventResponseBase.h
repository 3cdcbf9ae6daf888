#pragma once
// An event as the backend's event list gives it: its extra settings (from the Description),
// its full record once asked for, and its cache folder "events/event_<Id>/" under the
// persistent data folder holding "configuration.json". Main thread; held by shared_ptr, as
// the kit's reply callbacks keep it alive.
#include <memory>
#include <optional>
#include <string>

#include "backend/transport/RequestBundleClass.h"
#include "devtools/events/EventExtraData.h"
#include "devtools/events/EventMatchBaseClass.h"

namespace devtools {

class EventResponseClass;

// A record without fields, made empty with each event; not in JSON.
struct eventPlayerData {};

class EventResponseBase : public EventMatchBaseClass {
 public:
  bool status = true;
  int GameId = 0;
  int MyClubId = 0;
  std::optional<EventExtraData> extra;
  std::shared_ptr<EventResponseClass> fullInfo;
  eventPlayerData playerData;

  // Applies the extra data of the Description and the event's dates.
  void SetTodayMatchQuota();
  void SaveIntoCache();
  void DeleteCache();
  // The event-by-id request for the caller to bundle; its answer fills fullInfo and asks for
  // the banners of the clubs and matches through the child of `rbc`.
  std::shared_ptr<KelvraSDK::IRequest> GetFullInfo(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc,
                                                   bool forceRetry);

  // The event's cache folder and file.
  std::string CacheFolder() const;
  std::string CacheFile() const;

  std::string GetBannerPath(const std::string& fileName) override;
  std::string GetBannerURL(const std::string& fileName) override;
  void GetDefaultTextureBanner(EncodedBanner& banner) override;

 protected:
  void WriteFields(eng::Json& json) const override;
  void ReadFields(eng::JsonObjectReader& reader) override;

 private:
  void OnFullInfo(const std::shared_ptr<KelvraSDK::RequestBundleClass>& rbc, const EventResponseClass& answer,
                  int code);
};

}  // namespace devtools

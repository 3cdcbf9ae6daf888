#pragma once
// A club taking part in an event: its parameters, its extra settings from the Description and
// where its banners live (under "Banner/Clubs/").
#include <memory>
#include <optional>
#include <vector>

#include "backend/records/ClubExtraData.h"
#include "devtools/banners/BaseEventClubClass.h"
#include "devtools/events/EventParametersClass.h"

namespace devtools {

class EventClubClass : public BaseEventClubClass {
 public:
  std::vector<EventParametersClass> Parameters;
  int ClubTypeId = 0;
  std::optional<ClubExtraData> extra;

  void SetExtra();

  std::string GetBannerPath(const std::string& fileName) override;
  std::string GetBannerURL(const std::string& fileName) override;
  void GetDefaultTextureBanner(EncodedBanner& banner) override;

 protected:
  void WriteFields(eng::Json& json) const override;
  void ReadFields(eng::JsonObjectReader& reader) override;
};

}  // namespace devtools

#pragma once
// A match of an event: its type, its extra settings from the Description, and where its
// banners live (under "Banner/Matches/").
#include <optional>
#include <string>

#include "devtools/events/EventMatchBaseClass.h"
#include "devtools/events/MatchExtraData.h"

namespace devtools {

class EventMatchClass : public EventMatchBaseClass {
 public:
  // The resource folder of the stadium banners.
  static inline const std::string kStadiumBannerFolder = "Stadiums/";

  int MatchTypeId = 0;
  int MatchTypeValue = 0;
  std::string Tag;
  std::optional<MatchExtraData> extra;
  bool IsTimeBase = false;

  // Applies the extra data of the Description; each run appends one empty id to C0Ids.
  void SetExtra();
  std::string GetMatchC0() const { return ""; }

  std::string GetBannerPath(const std::string& fileName) override;
  std::string GetBannerURL(const std::string& fileName) override;
  void GetDefaultTextureBanner(EncodedBanner& banner) override;

 protected:
  void WriteFields(eng::Json& json) const override;
  void ReadFields(eng::JsonObjectReader& reader) override;
};

}  // namespace devtools

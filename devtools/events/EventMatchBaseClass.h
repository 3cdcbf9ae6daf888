#pragma once
// Price and period shared by matches and events.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/records/GoodClass.h"
#include "devtools/banners/BaseEventClubClass.h"

namespace devtools {

class EventMatchBaseClass : public BaseEventClubClass {
 public:
  std::optional<GoodClass> Good;
  std::string PriceTitle;
  int PriceSourceId = 0;
  int Price = 0;
  std::int64_t StartedAt = 0;  // Unix seconds
  std::int64_t EndedAt = 0;

 protected:
  void WriteFields(eng::Json& json) const override;
  void ReadFields(eng::JsonObjectReader& reader) override;
};

}  // namespace devtools

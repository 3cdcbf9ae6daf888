/*
 * Writes and reads the price and period fields under matching JSON keys, after the base class's
 * own, so a field added to one method needs the same key in the other to survive a round trip.
 */
#include "devtools/events/EventMatchBaseClass.h"

namespace devtools {

void EventMatchBaseClass::WriteFields(eng::Json& json) const {
  BaseEventClubClass::WriteFields(json);
  json["Good"] = KelvraSDK::JsonMapper::Write(Good);
  json["PriceTitle"] = PriceTitle;
  json["PriceSourceId"] = PriceSourceId;
  json["Price"] = Price;
  json["StartedAt"] = StartedAt;
  json["EndedAt"] = EndedAt;
}

void EventMatchBaseClass::ReadFields(eng::JsonObjectReader& reader) {
  BaseEventClubClass::ReadFields(reader);
  reader.Read("Good", Good);
  reader.Read("PriceTitle", PriceTitle);
  reader.Read("PriceSourceId", PriceSourceId);
  reader.Read("Price", Price);
  reader.Read("StartedAt", StartedAt);
  reader.Read("EndedAt", EndedAt);
}

}  // namespace devtools

/*
 * Adds the club, match and parameter lists to the event's JSON, calling the base class first in
 * both directions so the common fields are handled there. The key names must stay the same in
 * WriteFields and ReadFields, or a saved event loses that list when read back.
 */
#include "devtools/events/EventResponseClass.h"

namespace devtools {

void EventResponseClass::WriteFields(eng::Json& json) const {
  EventResponseBase::WriteFields(json);
  json["Clubs"] = WriteRecordList(Clubs);
  json["Matchs"] = WriteRecordList(Matchs);
  json["Parameters"] = KelvraSDK::JsonMapper::Write(Parameters);
  json["SharedParameters"] = KelvraSDK::JsonMapper::Write(SharedParameters);
}

void EventResponseClass::ReadFields(eng::JsonObjectReader& reader) {
  EventResponseBase::ReadFields(reader);
  ReadRecordList(reader, "Clubs", Clubs);
  ReadRecordList(reader, "Matchs", Matchs);
  reader.Read("Parameters", Parameters);
  reader.Read("SharedParameters", SharedParameters);
}

}  // namespace devtools

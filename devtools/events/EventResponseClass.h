#pragma once
// An event with its full lists, as the event-by-id call gives it.
#include <memory>
#include <vector>

#include "devtools/events/EventClubClass.h"
#include "devtools/events/EventMatchClass.h"
#include "devtools/events/EventParametersClass.h"
#include "devtools/events/EventResponseBase.h"

namespace devtools {

class EventResponseClass : public EventResponseBase {
 public:
  std::vector<std::shared_ptr<EventClubClass>> Clubs;
  std::vector<std::shared_ptr<EventMatchClass>> Matchs;
  std::vector<EventParametersClass> Parameters;
  std::vector<EventParametersClass> SharedParameters;

 protected:
  void WriteFields(eng::Json& json) const override;
  void ReadFields(eng::JsonObjectReader& reader) override;
};

}  // namespace devtools

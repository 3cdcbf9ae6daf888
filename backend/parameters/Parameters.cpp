/*
 * Holds the type-independent half of player parameters: their names, the reading of reply records,
 * and the JSON forms of an update. An update is prepared by SetUpdateValue, which ends in
 * SetUpdateJson storing value, operation and event; ToWireJson later renders that state for a
 * batch. ToJson and FromJson serve the fuller stored form, which the derived classes extend with
 * their local values.
 */
#include "backend/parameters/Parameters.h"

#include <array>

namespace KelvraSDK {
namespace {

// Indexed by the enum's number, so the order must follow ParameterNameEnum: Count1st is 17 and
// stands at index 17. A missing entry would still compile and leave a null pointer at the end. The
// spellings travel to the server, "OfflineTotalScor" included.
constexpr std::array<const char*, kParameterNameCount> kNames = {
    "NickNameCounter", "DeviceId",         "SplashSession",   "GameVersion",     "IsRegistered",
    "RegisterMode",    "OfflineHighScore", "OfflineTotalScor", "OnlineHighScore", "OnlineTotalScore",
    "SpeedRecord",     "MostDistOnline",   "TotalDistOnline", "MostDistOffline", "TotalDistOffline",
    "OnlineRunTries",  "OfflineRunTries",  "Count1st",        "Count2nd",        "Count3rd",
    "Count4th",        "Coin",             "OnlineScore",     "OfflineScore",    "PlayerRank",
    "PlayerLevel",     "PlayerNickName",   "LoseTimes",       "PlayerAvatar",
};

}  // namespace

std::string ToString(ParameterNameEnum name) {
  const int number = static_cast<int>(name);
  if (number < 0 || number >= kParameterNameCount) return {};
  return kNames[static_cast<std::size_t>(number)];
}

std::optional<ParameterNameEnum> ParseParameterName(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (text == kNames[i]) return static_cast<ParameterNameEnum>(i);
  return std::nullopt;
}

// Unwraps one level of text only: a text holding an object is accepted, a text holding another
// text is not.
ParameterResponseDataClass<eng::Json> ReadValueRecord(const eng::Json& data) {
  eng::Json json = data;
  if (json.is_string()) {
    auto parsed = eng::ParseJson(json.get<std::string>());
    if (!parsed) throw ParameterValueError("the reply item's data is not a value record");
    json = std::move(*parsed);
  }
  if (!json.is_object()) throw ParameterValueError("the reply item's data is not a value record");
  std::optional<ParameterResponseDataClass<eng::Json>> record;
  std::string problem;
  if (!JsonMapper::Read(json, record, &problem) || !record)
    throw ParameterValueError("the reply item's data is not a value record: " + problem);
  return *record;
}

namespace parameter_detail {

std::string Display(const eng::Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return eng::DumpJson(value);
}

}  // namespace parameter_detail

// A free name that is set wins even when it is empty.
std::string IParameter::Parameter() const { return _Parameter ? *_Parameter : ToString(parameter); }

// Works only once a shared_ptr owns the object, so it cannot be used from a constructor or on a
// stack object.
std::shared_ptr<IParameter> IParameter::Self() {
  auto self = weak_from_this().lock();
  if (!self) throw std::logic_error("a player parameter must be held in a std::shared_ptr: " + Parameter());
  return self;
}

void IParameter::SetEventId(int eventId) {
  if (eventId == -1)
    EventId.reset();
  else
    EventId = std::to_string(eventId);
}

std::shared_ptr<IParameter> IParameter::SetUpdateJson(eng::Json value, ParameterOperationEnum operation,
                                                      int eventId) {
  SetEventId(eventId);
  // With IsJson the value is sent as text: the number 5 becomes "5", and an object becomes its
  // serialized form.
  Value = IsJson ? eng::Json(eng::DumpJson(value)) : std::move(value);
  Operation = operation;
  return Self();
}

std::shared_ptr<IParameter> IParameter::SetUpdateValue(ParameterOperationEnum operation, int eventId) {
  // The choice is needed because each kind throws from the other kind's getter.
  return SetUpdateJson(IsList ? GetLocalListValueObject() : GetLocalObjectValue(), operation, eventId);
}

// Carries only what the server needs for one update; the operation goes as its number, so Increase
// is 1, and a missing event is null.
eng::Json IParameter::ToWireJson() const {
  eng::Json json = eng::Json::object();
  json["Operation"] = static_cast<int>(Operation);
  json["EventId"] = JsonMapper::Write(EventId);
  json["Value"] = Value;
  json["Parameter"] = Parameter();
  return json;
}

eng::Json IParameter::ToJson() const {
  eng::Json json = eng::Json::object();
  json["IsJson"] = IsJson;
  json["parameter"] = static_cast<int>(parameter);
  json["_Parameter"] = JsonMapper::Write(_Parameter);
  json["IsList"] = IsList;
  json["ParentParameter"] = ParentParameter ? ParentParameter->ToJson() : eng::Json(nullptr);
  json["Operation"] = static_cast<int>(Operation);
  json["EventId"] = JsonMapper::Write(EventId);
  json["Value"] = Value;
  return json;
}

void IParameter::FromJson(eng::JsonObjectReader& reader) {
  reader.Read("IsJson", IsJson);
  JsonMapper::ReadField(reader, "parameter", parameter);
  reader.Read("_Parameter", _Parameter);
  reader.Read("IsList", IsList);
  JsonMapper::ReadField(reader, "Operation", Operation);
  reader.Read("EventId", EventId);
  reader.Read("Value", Value);
  // The parent list of an update item is not brought back: such items live only as long as
  // their batch.
}

}  // namespace KelvraSDK

// Player parameters and the cloud record.
#include <limits>

#include "platform/data/Json.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/OperationHelpers.h"

namespace srv {
namespace {

// A read asks for every parameter of the profile at once; a batch is never paged.
constexpr std::size_t kMaxParametersPerCall = 100;
// Measured on the text as received, before it is parsed and written out again.
constexpr std::size_t kMaxCloudRecordBytes = 64 * 1024;
// Event ids stay within a signed 32-bit range, from 0 to 2147483647; -1 is kept apart to mean no
// event.
constexpr std::int64_t kMaxEventId = std::numeric_limits<std::int32_t>::max();

// Builds one entry of a parameter reply, for reads and writes alike. Its Status describes this
// parameter alone, so entries with different statuses can sit in one successful reply.
Json ParameterItem(int status, const char* message, const ParameterInfo& parameter,
                   const ParameterValue& value) {
  Json data = Json::object();
  data["Parameter"] = parameter.name;
  data["Value"] = ValueJson(value);
  data["DefaultValue"] = ValueJson(DefaultValue(parameter.type));
  Json item = Json::object();
  item["Status"] = status;
  item["Message"] = message;
  item["Data"] = std::move(data);
  return item;
}

// "EventId" of a batch item: null or missing for none, else a decimal text (or number).
std::optional<std::int64_t> ReadEventId(const Json& item) {
  // Two different results must not be mixed up: -1 means the item names no event, while an empty
  // optional means the id is unusable and the caller refuses the batch.
  auto it = item.find("EventId");
  if (it == item.end() || it->is_null()) return -1;
  if (it->is_string()) return ops::ParseInteger(it->get<std::string>(), 0, kMaxEventId);
  if (it->is_number_integer() && !it->is_number_unsigned()) {
    const auto v = it->get<std::int64_t>();
    if (v >= 0 && v <= kMaxEventId) return v;
  }
  // Compared as unsigned, so a number too big for a signed 64-bit integer is refused without being
  // converted first.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxEventId))
    return static_cast<std::int64_t>(it->get<std::uint64_t>());
  return std::nullopt;
}

}  // namespace

// Checks the whole query before asking the database, so one unknown name or a bad event id refuses
// the call and no partial list is returned.
Reply BackendServer::GetParameters(const OperationCall& call) {
  std::int64_t eventId = -1;
  // A missing, empty or "null" eventId leaves -1, the same mark for no event that batch items use.
  if (const auto* text = call.Query("eventId"); text && !text->empty() && *text != "null") {
    auto parsed = ops::ParseInteger(*text, 0, kMaxEventId);
    if (!parsed) return Reply::Fail(400, "eventId must be \"null\" or a whole number from 0");
    eventId = *parsed;
  }
  const auto* names = call.Query("parameters");
  if (!names || names->empty()) return Reply::Fail(400, "parameters is required");

  std::vector<const ParameterInfo*> asked;
  std::string_view rest = *names;
  while (true) {
    const auto comma = rest.find(',');
    // With no comma left, substr takes the whole remainder, so the last name needs no case of its
    // own. "a,b" gives "a", then "b"; a trailing comma gives one more, empty name, which is looked
    // up like the rest.
    const std::string_view name = rest.substr(0, comma);
    const auto* parameter = FindParameter(name);
    if (!parameter) return Reply::Fail(400, "Unknown parameter: " + std::string(name));
    // Tested before the push, so 100 names pass and the 101st is refused. A repeated name counts
    // each time.
    if (asked.size() == kMaxParametersPerCall)
      return Reply::Fail(400, "At most " + std::to_string(kMaxParametersPerCall) +
                                  " parameters per call");
    asked.push_back(parameter);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }

  auto states = database_->ReadParameters(call.caller->id, eventId, asked);
  if (!states) return ops::DatabaseFailed();
  Json items = Json::array();
  for (const auto& state : *states) {
    // An entry without a value is not an error: it is answered with the type's default and status
    // 201, which lets the client tell it from a stored value that happens to equal the default.
    if (state.value)
      items.push_back(ParameterItem(200, "Success", *state.parameter, *state.value));
    else
      items.push_back(ParameterItem(201, "Default value", *state.parameter,
                                    DefaultValue(state.parameter->type)));
  }
  return Reply::Ok(std::move(items));
}

// Turns the request array into typed updates and hands them to storage in one call. Nothing is
// written until every item has passed, so the first bad item refuses the batch, named by its index
// from 0.
Reply BackendServer::SetParameters(const OperationCall& call) {
  if (!call.body.is_object()) return ops::NotAnObject();
  auto request = call.body.find("request");
  if (request == call.body.end() || !request->is_array())
    return Reply::Fail(400, "request must be an array of parameter updates");
  if (request->size() > kMaxParametersPerCall)
    return Reply::Fail(400, "At most " + std::to_string(kMaxParametersPerCall) +
                                " parameters per call");

  std::vector<ParameterUpdate> updates;
  updates.reserve(request->size());
  for (std::size_t i = 0; i < request->size(); ++i) {
    const Json& item = (*request)[i];
    const std::string at = "Item " + std::to_string(i) + ": ";
    if (!item.is_object()) return Reply::Fail(400, at + "must be a JSON object");
    ParameterUpdate update;
    auto name = item.find("Parameter");
    if (name == item.end() || !name->is_string())
      return Reply::Fail(400, at + "Parameter must be a text");
    update.parameter = FindParameter(name->get<std::string>());
    if (!update.parameter)
      return Reply::Fail(400, at + "Unknown parameter: " + name->get<std::string>());
    auto operation = item.find("Operation");
    // The range is checked on the 64-bit value before the narrowing cast below; otherwise
    // 4294967296 could turn into 0 and pass as Replace.
    if (operation == item.end() || !operation->is_number_integer() ||
        operation->get<std::int64_t>() < 0 || operation->get<std::int64_t>() > 2)
      return Reply::Fail(400, at + "Operation must be 0 (Replace), 1 (Increase) or 2 (Decrease)");
    update.operation = static_cast<ParameterOperation>(operation->get<int>());
    auto eventId = ReadEventId(item);
    if (!eventId) return Reply::Fail(400, at + "EventId must be null or a whole number from 0");
    update.eventId = *eventId;
    auto value = item.find("Value");
    // A missing or null Value is accepted for Replace only, and update.value then stays empty.
    // Increase and Decrease need an amount.
    if (value != item.end() && !value->is_null()) {
      std::string error;
      update.value = ReadParameterValue(*update.parameter, *value, error);
      if (!update.value) return Reply::Fail(400, at + error);
    } else if (update.operation != ParameterOperation::Replace) {
      return Reply::Fail(400, at + update.parameter->name + " needs a value");
    }
    updates.push_back(std::move(update));
  }

  auto batch = database_->WriteParameters(call.caller->id, updates);
  // An empty batch is a database failure, whereas a refusal text means storage turned the updates
  // down, which is answered as the client's error.
  if (!batch) return ops::DatabaseFailed();
  if (!batch->refusal.empty()) return Reply::Fail(400, batch->refusal);
  Json items = Json::array();
  for (const auto& state : batch->items) {
    const ParameterValue value = state.value.value_or(DefaultValue(state.parameter->type));
    // An update that was not applied still gets its entry, with status 204 and the value storage
    // reports, or the default if there is none.
    if (state.applied)
      items.push_back(ParameterItem(200, "Success", *state.parameter, value));
    else
      items.push_back(ParameterItem(204, "Nothing to apply", *state.parameter, value));
  }
  return Reply::Ok(std::move(items));
}

Reply BackendServer::GetCloudRecord(const OperationCall& call) {
  std::optional<std::string> record;
  // The bool reports whether the read worked and the optional whether a record exists, so an
  // account without one gets a successful reply with null data.
  if (!database_->ReadCloudRecord(call.caller->id, record)) return ops::DatabaseFailed();
  Reply reply = Reply::Ok(record ? Json(*record) : Json(nullptr));
  if (!record) reply.message = "No cloud record";
  reply.dataLast = true;  // the record travels as JSON text (see Reply::dataLast)
  return reply;
}

Reply BackendServer::SetCloudRecord(const OperationCall& call) {
  if (!call.body.is_object()) return ops::NotAnObject();
  auto data = call.body.find("Data");
  // A missing or null record would wipe the stored one: refuse it instead.
  if (data == call.body.end() || !data->is_string())
    return Reply::Fail(400, "Data must be the record as JSON text");
  // A reference into call.body, which avoids copying the text; it depends on the string check
  // above.
  const auto& text = data->get_ref<const std::string&>();
  if (text.size() > kMaxCloudRecordBytes)
    return Reply::Fail(400, "Data is larger than " + std::to_string(kMaxCloudRecordBytes) +
                                " bytes");
  // Text that does not parse becomes a null Json, so the object check below refuses both malformed
  // text and valid JSON of another kind, such as an array.
  const Json record = eng::ParseJson(text).value_or(Json());
  if (!record.is_object()) return Reply::Fail(400, "Data must hold a JSON object");
  // Stores the parsed record written out again, not the received text, so spacing between tokens
  // is not kept.
  if (!database_->SetCloudRecord(call.caller->id, record.dump())) return ops::DatabaseFailed();
  return Reply::Ok("Saved");
}

}  // namespace srv

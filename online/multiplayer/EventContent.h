#pragma once
// Reading and writing the contents of realtime events: the shapes the event table gives
// (a JSON record as text, an integer that may come as its decimal text, a pair of integers).
// Used by the room controller and the room plugin alike; nothing here throws.
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/Json.h"
#include "platform/net/RealtimeValue.h"

namespace Assets::Scripts::multiplayer {

// An integer content, or a text holding a decimal integer (events 14, 23 and the like).
std::optional<std::int32_t> ReadIntContent(const eng::RealtimeValue& content);
// A float content (event 29's reply); an integer is taken as its value. Never NaN or infinite.
std::optional<float> ReadFloatContent(const eng::RealtimeValue& content);
// A content of exactly two integers (event 27).
std::optional<std::array<std::int32_t, 2>> ReadPairContent(const eng::RealtimeValue& content);
// The text of a text content.
const std::string* TextContent(const eng::RealtimeValue& content);

// A record written as the event's JSON text.
template <class Record>
eng::RealtimeValue JsonContent(const Record& record) {
  return eng::RealtimeValue{eng::DumpJson(record.ToJson())};
}

// A record read from a JSON text content; none for another content, malformed JSON, or JSON
// that is not an object.
template <class Record>
std::optional<Record> ReadJsonContent(const eng::RealtimeValue& content) {
  const std::string* text = TextContent(content);
  if (!text) return std::nullopt;
  auto json = eng::ParseJson(*text);
  if (!json || !json->is_object()) return std::nullopt;
  Record record;
  eng::JsonObjectReader reader(*json);
  record.FromJson(reader);
  return record;
}

}  // namespace Assets::Scripts::multiplayer

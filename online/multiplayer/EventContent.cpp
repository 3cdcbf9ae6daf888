/*
 * Reads event contents by testing which type the variant holds; a type or shape that does not fit
 * gives an empty result, nullopt or null.
 */
#include "online/multiplayer/EventContent.h"

#include <cmath>

namespace Assets::Scripts::multiplayer {

std::optional<std::int32_t> ReadIntContent(const eng::RealtimeValue& content) {
  if (auto* v = std::get_if<std::int32_t>(&content)) return *v;
  if (auto* text = std::get_if<std::string>(&content)) {
    std::int32_t value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so ptr must reach the end: "12" gives
    // 12, while "12a" and a number too large for 32 bits give none.
    if (ec == std::errc() && ptr == end && begin != end) return value;
  }
  return std::nullopt;
}

std::optional<float> ReadFloatContent(const eng::RealtimeValue& content) {
  float value = 0;
  if (auto* f = std::get_if<float>(&content)) value = *f;
  else if (auto* d = std::get_if<double>(&content)) value = static_cast<float>(*d);
  else if (auto* i = std::get_if<std::int32_t>(&content)) value = static_cast<float>(*i);
  else return std::nullopt;
  // Checked after the narrowing, as a double like 1e300 can become infinite as a float.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::array<std::int32_t, 2>> ReadPairContent(const eng::RealtimeValue& content) {
  auto* v = std::get_if<std::vector<std::int32_t>>(&content);
  if (!v || v->size() != 2) return std::nullopt;
  return std::array<std::int32_t, 2>{(*v)[0], (*v)[1]};
}

// The pointer refers into content, so it must not outlive it.
const std::string* TextContent(const eng::RealtimeValue& content) {
  return std::get_if<std::string>(&content);
}

}  // namespace Assets::Scripts::multiplayer

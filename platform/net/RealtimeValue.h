#pragma once
// The values the realtime service carries: event contents, player properties and stream
// entries. A value is one of null, a 32-bit integer, a 32-bit float, a double, a text, an
// array of 32-bit integers, a vector or a quaternion. Player property keys are texts or
// one-byte numbers (253 holds the user id). Plain data, no threads.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace eng {

using RealtimeValue = std::variant<std::monostate, std::int32_t, float, double, std::string,
                                   std::vector<std::int32_t>, Vector3, Quaternion>;

using PropertyKey = std::variant<std::uint8_t, std::string>;
using PropertyTable = std::vector<std::pair<PropertyKey, RealtimeValue>>;

// The player property key of the user id.
inline constexpr std::uint8_t kUserIdPropertyKey = 253;

inline bool IsNull(const RealtimeValue& v) { return std::holds_alternative<std::monostate>(v); }

// The value of a boxed content as the game's callers hand it over (int, float, double, text,
// two- or more-int arrays, vectors, nothing). None for a type the service cannot carry.
std::optional<RealtimeValue> RealtimeValueFromAny(const std::any& content);
// A readable form for log lines: type and a short prefix of texts.
std::string Describe(const RealtimeValue& value);

// Finds a key in a table; null when absent.
const RealtimeValue* FindProperty(const PropertyTable& table, const PropertyKey& key);
// Sets or replaces a key, keeping the table's order for existing keys.
void SetProperty(PropertyTable& table, PropertyKey key, RealtimeValue value);

}  // namespace eng

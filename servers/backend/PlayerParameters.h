#pragma once
// The named player parameters the backend keeps per account (and per event): their 29 names,
// value types and defaults, and the three update operations. Ints are 32-bit, floats single
// precision (kept as the float's exact double), texts UTF-8.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace srv {

enum class ParameterType { Int, Float, Text };

struct ParameterInfo {
  const char* name;
  int number;
  ParameterType type;
};

// All names, by number.
std::span<const ParameterInfo> PlayerParameterNames();
// Exact, case-sensitive: the names travel as written.
const ParameterInfo* FindParameter(std::string_view name);

enum class ParameterOperation { Replace = 0, Increase = 1, Decrease = 2 };

using ParameterValue = std::variant<std::int64_t, double, std::string>;

// What one player may store in a text parameter: the avatar picture, and any other text.
inline constexpr std::size_t kMaxAvatarBytes = 64 * 1024;
inline constexpr std::size_t kMaxTextParameterBytes = 1024;
std::size_t MaxTextBytes(const ParameterInfo& parameter);

// 0, 0.0 or the empty text: what a parameter reads before it was ever written.
ParameterValue DefaultValue(ParameterType type);
nlohmann::ordered_json ValueJson(const ParameterValue& value);

// A value sent for the parameter, checked against its type; the error says why not.
std::optional<ParameterValue> ReadParameterValue(const ParameterInfo& parameter,
                                                 const nlohmann::ordered_json& json,
                                                 std::string& error);

// The stored value after the operation; no value (and the error) when the result leaves the
// type's range or the operation does not apply to the type.
std::optional<ParameterValue> ApplyOperation(const ParameterInfo& parameter,
                                             ParameterOperation operation,
                                             const ParameterValue& current,
                                             const ParameterValue& operand, std::string& error);

}  // namespace srv

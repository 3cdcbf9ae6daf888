/*
 * Checks values that arrive as JSON, applies updates to them and turns them back into JSON, guided
 * by one constant table that gives each name its type. A name goes through FindParameter, its sent
 * value through ReadParameterValue, both old and new value through ApplyOperation, and the outcome
 * through ValueJson. The order matters: ApplyOperation picks the variant's alternative by the
 * parameter's type and relies on values already checked. Refusals come back as an empty optional
 * with the reason in error.
 */
#include "servers/backend/PlayerParameters.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace srv {
namespace {

using Json = nlohmann::ordered_json;
using T = ParameterType;

// The types follow the profile's declarations; names the game never declares take the type
// of their online twin (distances float, the rest int).
constexpr ParameterInfo kParameters[] = {
    {"NickNameCounter", 0, T::Int},   {"DeviceId", 1, T::Text},
    {"SplashSession", 2, T::Int},     {"GameVersion", 3, T::Text},
    {"IsRegistered", 4, T::Int},      {"RegisterMode", 5, T::Int},
    {"OfflineHighScore", 6, T::Int},  {"OfflineTotalScor", 7, T::Int},
    {"OnlineHighScore", 8, T::Int},   {"OnlineTotalScore", 9, T::Int},
    {"SpeedRecord", 10, T::Int},      {"MostDistOnline", 11, T::Float},
    {"TotalDistOnline", 12, T::Float}, {"MostDistOffline", 13, T::Float},
    {"TotalDistOffline", 14, T::Float}, {"OnlineRunTries", 15, T::Int},
    {"OfflineRunTries", 16, T::Int},  {"Count1st", 17, T::Int},
    {"Count2nd", 18, T::Int},         {"Count3rd", 19, T::Int},
    {"Count4th", 20, T::Int},         {"Coin", 21, T::Int},
    {"OnlineScore", 22, T::Int},      {"OfflineScore", 23, T::Int},
    {"PlayerRank", 24, T::Int},       {"PlayerLevel", 25, T::Int},
    {"PlayerNickName", 26, T::Text},  {"LoseTimes", 27, T::Int},
    {"PlayerAvatar", 28, T::Text},
};

// Held in 64 bits so that a value outside the 32-bit range can still be compared with them.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr double kFloatMax = std::numeric_limits<float>::max();

// The shortest decimal form of the float, so 1.05f goes out as 1.05, not 1.0499999523.
Json FloatJson(double value) {
  const auto f = static_cast<float>(value);
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
  if (ec != std::errc()) return value;
  double shortest = 0;
  std::from_chars(buffer, end, shortest);
  return shortest;
}

std::string Named(const ParameterInfo& p, const char* what) {
  return std::string("Value of ") + p.name + " " + what;
}

}  // namespace

std::span<const ParameterInfo> PlayerParameterNames() { return kParameters; }

// The pointer goes into the constant table, so it stays valid for the whole run and needs no
// freeing; an unknown name gives null.
const ParameterInfo* FindParameter(std::string_view name) {
  for (const auto& p : kParameters)
    if (name == p.name) return &p;
  return nullptr;
}

std::size_t MaxTextBytes(const ParameterInfo& parameter) {
  // The avatar is a small picture as Base64 text; every board row carries it, so it is what
  // makes a page heavy. The other texts are names and version strings.
  if (std::string_view(parameter.name) == "PlayerAvatar") return kMaxAvatarBytes;
  return kMaxTextParameterBytes;
}

// The alternative matches the type, so ApplyOperation can take the result as the current value of
// a parameter that has none stored.
ParameterValue DefaultValue(ParameterType type) {
  switch (type) {
    case T::Int: return std::int64_t{0};
    case T::Float: return 0.0;
    case T::Text: break;
  }
  return std::string();
}

Json ValueJson(const ParameterValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return FloatJson(*d);
  return std::get<std::string>(value);
}

// error is written on refusal and left alone on success. A whole number must be sent as one: 5
// passes for an Int, 5.0 and "5" do not.
std::optional<ParameterValue> ReadParameterValue(const ParameterInfo& parameter, const Json& json,
                                                 std::string& error) {
  switch (parameter.type) {
    case T::Int: {
      if (!json.is_number_integer()) {
        error = Named(parameter, "must be a whole number");
        return std::nullopt;
      }
      // Checked before the signed read below, where 18446744073709551615 would turn into -1 and
      // pass the range test.
      if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(kIntMax)) {
        error = Named(parameter, "is out of range");
        return std::nullopt;
      }
      const auto v = json.get<std::int64_t>();
      if (v < kIntMin || v > kIntMax) {
        error = Named(parameter, "is out of range");
        return std::nullopt;
      }
      return v;
    }
    case T::Float: {
      if (!json.is_number()) {
        error = Named(parameter, "must be a number");
        return std::nullopt;
      }
      const auto v = json.get<double>();
      if (!std::isfinite(v) || std::fabs(v) > kFloatMax) {
        error = Named(parameter, "is out of range");
        return std::nullopt;
      }
      // Rounding to single precision here keeps the value equal to what a float can hold: 0.1
      // becomes 0.10000000149011612.
      return static_cast<double>(static_cast<float>(v));
    }
    case T::Text: break;
  }
  if (!json.is_string()) {
    error = Named(parameter, "must be a text");
    return std::nullopt;
  }
  const auto& text = json.get_ref<const std::string&>();
  const std::size_t limit = MaxTextBytes(parameter);
  // The limit counts bytes, not characters, so a text of two-byte letters reaches it at half as
  // many letters.
  if (text.size() > limit) {
    error = Named(parameter, ("is larger than " + std::to_string(limit) + " bytes").c_str());
    return std::nullopt;
  }
  return text;
}

// current and operand must already hold the alternative of parameter.type, as DefaultValue and
// ReadParameterValue return it; std::get throws otherwise. Replace hands back the operand without
// a range check, relying on the one made on reading.
std::optional<ParameterValue> ApplyOperation(const ParameterInfo& parameter,
                                             ParameterOperation operation,
                                             const ParameterValue& current,
                                             const ParameterValue& operand, std::string& error) {
  if (operation == ParameterOperation::Replace) return operand;
  const double sign = operation == ParameterOperation::Increase ? 1.0 : -1.0;
  switch (parameter.type) {
    case T::Int: {
      const auto a = std::get<std::int64_t>(current);
      const auto b = std::get<std::int64_t>(operand);
      // Both sides are 32-bit, so the 64-bit sum cannot overflow.
      const std::int64_t result = sign > 0 ? a + b : a - b;
      // With 2147483647 stored, an increase by 1 is refused rather than wrapped or clamped.
      if (result < kIntMin || result > kIntMax) {
        error = std::string(parameter.name) + " would leave the 32-bit range";
        return std::nullopt;
      }
      return result;
    }
    case T::Float: {
      // Added in double, so a sum past the float range is seen before the cast.
      const double sum = std::get<double>(current) + sign * std::get<double>(operand);
      if (!std::isfinite(sum) || std::fabs(sum) > kFloatMax) {
        error = std::string(parameter.name) + " would leave the float range";
        return std::nullopt;
      }
      return static_cast<double>(static_cast<float>(sum));
    }
    case T::Text: break;
  }
  error = std::string(operation == ParameterOperation::Increase ? "Increase" : "Decrease") +
          " does not apply to the text parameter " + parameter.name;
  return std::nullopt;
}

}  // namespace srv

#pragma once
// Small checks shared by the operation handlers of the backend server.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "servers/backend/BackendServer.h"

namespace srv::ops {

// Text of a JSON member that the client may send either as text or as a number.
inline std::optional<std::string> TextOrNumber(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  return std::nullopt;
}

// A member that must be text when present; null and missing read as "".
inline bool OptionalText(const Json& body, const char* key, std::string& out) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    out.clear();
    return true;
  }
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A plain decimal integer (optional leading "-", nothing else) within [min, max].
inline std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                                std::int64_t max) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

// Characters (code points) of a UTF-8 text; the JSON reader already refused bad UTF-8.
inline std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// The text cut after `count` characters, never inside one.
inline std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
      return std::string(text.substr(0, i));
  }
  return std::string(text);
}

inline constexpr std::size_t kMaxNicknameCharacters = 64;

inline Json UserModelJson(const Account& account, const std::string* secretKey) {
  Json user = Json::object();
  user["Id"] = account.id;
  user["Nickname"] = account.nickname;
  user["Username"] = account.username;
  user["SecretKey"] = secretKey ? Json(*secretKey) : Json(nullptr);
  return user;
}

inline Reply NotAnObject() { return Reply::Fail(400, "Request body must be a JSON object"); }
inline Reply DatabaseFailed() { return Reply::Fail(500, "The database failed"); }

}  // namespace srv::ops

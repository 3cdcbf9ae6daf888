#include "backend/transport/SecretFields.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace KelvraSDK {
namespace {

// The device id counts as a secret: the guest sign-in trusts it alone. "DI" is its key in
// the cloud record.
constexpr std::array<std::string_view, 13> kSecretNames = {
    "Password", "OldPassword", "OAuthToken",      "GameKey", "ActivitionCode", "Code",    "SKUToken",
    "D_purchaseToken", "FcmId", "SecretKey", "GuestDeviceId", "DeviceId", "DI"};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i] == '+' ? ' ' : text[i]);
  }
  return out;
}


// The end of the value that starts at `at` in a text that is not valid JSON.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
  std::size_t end = at;
  if (at < text.size() && text[at] == '"') {
    end = at + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    return std::min(end + 1, text.size());
  }
  while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' &&
         !std::isspace(static_cast<unsigned char>(text[end])))
    ++end;
  return end;
}

// Text that is not JSON (cut off, say): the value after each quoted secret name and a colon.
std::string MaskLooseText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) break;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    std::size_t next = end + 1;
    while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
    if (next < text.size() && text[next] == ':' && SecretFields::IsSecret(name)) {
      ++next;
      while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
      out.append(text.substr(i, next - i));
      const bool quoted = next < text.size() && text[next] == '"';
      if (quoted) out.push_back('"');
      out.append(SecretFields::kMask);
      if (quoted) out.push_back('"');
      i = ValueEnd(text, next);
    } else {
      out.append(text.substr(i, end + 1 - i));
      i = end + 1;
    }
  }
  // An unclosed quote: nothing after it can be told apart, so none of it is shown.
  if (i < text.size()) out.append("\"").append(SecretFields::kMask);
  return out;
}

}  // namespace

bool SecretFields::IsSecret(std::string_view name) {
  for (auto secret : kSecretNames)
    if (SameLetters(name, secret)) return true;
  return false;
}

namespace {

eng::Json MaskAt(const eng::Json& value, int depth);

// A JSON text inside a text value ("data":"{\"Password\":...}") is masked as well; its levels
// count on from the value's own, so texts inside texts stay within one depth bound.
eng::Json MaskText(const std::string& text, int depth) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (text[first] != '{' && text[first] != '[')) return text;
  std::string problem;
  auto inner = eng::ParseJson(text, &problem, std::max(1, eng::kJsonMaxDepth - depth));
  if (!inner) return problem == "not JSON" ? eng::Json(text) : eng::Json(std::string(SecretFields::kMask));
  return eng::DumpJson(MaskAt(*inner, depth));
}

// Past the depth bound nothing is looked into: the whole value is masked, so a secret can
// neither hide down there nor make the masking recurse without end.
eng::Json MaskAt(const eng::Json& value, int depth) {
  if (value.is_structured() && depth >= eng::kJsonMaxDepth) return eng::Json(std::string(SecretFields::kMask));
  if (value.is_object()) {
    eng::Json out = eng::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
      out[it.key()] = SecretFields::IsSecret(it.key()) ? eng::Json(std::string(SecretFields::kMask))
                                                        : MaskAt(it.value(), depth + 1);
    return out;
  }
  if (value.is_array()) {
    eng::Json out = eng::Json::array();
    for (const auto& item : value) out.push_back(MaskAt(item, depth + 1));
    return out;
  }
  if (value.is_string()) return MaskText(value.get<std::string>(), depth);
  return value;
}

}  // namespace

eng::Json SecretFields::Mask(const eng::Json& value) { return MaskAt(value, 0); }

std::string SecretFields::MaskBody(std::string_view text) {
  if (auto json = eng::ParseJson(text)) return eng::DumpJson(Mask(*json));
  return MaskLooseText(text);
}

std::string SecretFields::MaskUrl(std::string_view url) {
  const std::size_t query = url.find('?');
  if (query == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, query + 1));
  std::string_view rest = url.substr(query + 1);
  std::string_view fragment;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    fragment = rest.substr(hash);
    rest = rest.substr(0, hash);
  }
  bool firstPair = true;
  while (true) {
    const std::size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    if (!firstPair) out += '&';
    firstPair = false;
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && IsSecret(PercentDecode(pair.substr(0, eq)))) {
      out += pair.substr(0, eq + 1);
      out += kMask;
    } else {
      out += pair;
    }
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  out += fragment;
  return out;
}

}  // namespace KelvraSDK

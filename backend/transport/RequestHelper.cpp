/*
 * Prepares the addresses and header sets that requests start from, and decides whether two
 * addresses lead to the same server. Awake sets the addresses and then lets the live instance fill
 * Headers. The stored token is read only while a header set is built, so Init must run again
 * before new builders see a changed token. IRequest relies on IsCoreAddress to keep the token and
 * device id off other hosts.
 */
#include "backend/transport/RequestHelper.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Application.h"

namespace KelvraSDK {
namespace {

// The parts that must all be equal for two addresses to count as one server.
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Origin&) const = default;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Origin> OriginOf(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
  Origin origin;
  origin.scheme = Lower(url.substr(0, schemeEnd));
  std::string_view authority = url.substr(schemeEnd + 3);
  // Cut before looking for "@", so that one in the path or query is not taken for the end of user
  // info.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host = authority, port;
  // A bracketed IPv6 host contains colons itself, so its port is looked for only behind the
  // bracket: "[::1]:8080" gives host "[::1]" and port "8080".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
  } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  origin.host = Lower(host);
  origin.port = std::string(port);
  // Filling in the default port makes an https address with ":443" equal to one without; other
  // schemes keep an empty port.
  if (origin.port.empty()) origin.port = origin.scheme == "https" ? "443" : origin.scheme == "http" ? "80" : "";
  return origin;
}

void AddDeviceHeaders(HeaderSet& headers) {
  headers.Add("Content-Type", "application/json");
  headers.Add("OS", eng::SystemInfo::operatingSystem);
  headers.Add("DeviceId", eng::SystemInfo::deviceUniqueIdentifier);
  headers.Add("DeviceName", eng::SystemInfo::deviceName);
  headers.Add("Version", "sdk_1.0");
}

void AddCacheHeaders(HeaderSet& headers) {
  headers.Add("Pragma", "no-cache");
  headers.Add("Cache-Control", "max-age=0, no-cache, no-store");
}

}  // namespace

void RequestHelper::Awake() {
  PanelUrl = PanelServerAddress;
  TorvikULR = CoreServerAddress;
  CoreBaseUrl = TorvikULR + "api/standalone/";
  // An instance that is not the live one gets its addresses but no headers.
  if (Instance() == this) Init();
}

void RequestHelper::Init() {
  // Starting from an empty set drops an earlier SecretKey once no token is stored.
  HeaderSet headers;
  AddDeviceHeaders(headers);
  AddCacheHeaders(headers);
  if (auto token = KelvraKit::ReadStoredToken()) headers.Add("SecretKey", *token);
  Headers = std::move(headers);
}

void RequestHelper::InitPredictionHeaders() {
  HeaderSet headers;
  AddDeviceHeaders(headers);
  headers.Add("Browser", "null");
  AddCacheHeaders(headers);
  // This set carries the same stored token under the key "Token" instead of "SecretKey".
  if (auto token = KelvraKit::ReadStoredToken()) headers.Add("Token", *token);
  PredictionHeaders = std::move(headers);
}

bool RequestHelper::SameServer(std::string_view a, std::string_view b) {
  auto left = OriginOf(a), right = OriginOf(b);
  // Two addresses without a readable origin do not match, even if their text is identical.
  return left && right && *left == *right;
}

bool RequestHelper::IsCoreAddress(std::string_view url) {
  RequestHelper* helper = Instance();
  // With no live helper the comparison uses the CoreServerAddress constant, the same value Awake
  // assigns.
  return SameServer(url, helper ? helper->TorvikULR : CoreServerAddress);
}

}  // namespace KelvraSDK

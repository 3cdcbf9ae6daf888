/*
 * Builds the masked log line for a failed request and the plain text of a log record. The failure
 * report is static and needs no live component: it masks the address and body, joins the parts and
 * hands one string to the engine log. The remaining formatters return their text and log nothing.
 * Instance follows the component that woke last.
 */
#include "shell/telemetry/GA_Helper.h"

#include "backend/transport/SecretFields.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace {

// A body is JSON (a POST's parameters) or an address (any other method); both forms are
// masked, whichever it is.
std::string MaskedBody(std::string_view body) {
  // Text that parses as JSON gets the field mask alone; other text passes through the field mask
  // first and the address mask second.
  if (eng::ParseJson(body)) return KelvraSDK::SecretFields::MaskBody(body);
  return KelvraSDK::SecretFields::MaskUrl(KelvraSDK::SecretFields::MaskBody(body));
}

}  // namespace

// The three device fields are read from the engine here, so a record describes the device it is
// built on.
GA_Helper::LogClass::LogClass(std::string body, std::string reqType, std::int64_t responseTime,
                              std::string uniqueIdentify)
    : DeviceId(eng::SystemInfo::deviceUniqueIdentifier),
      OS(eng::SystemInfo::operatingSystem),
      DeviceName(eng::SystemInfo::deviceName),
      Version("sdk_1.0"),
      Type(std::move(reqType)),
      Body(std::move(body)),
      ResponseTime(responseTime),
      UniqueIdentify(std::move(uniqueIdentify)) {}

void GA_Helper::Awake() { Instance = this; }

void GA_Helper::OnDestroy() {
  // A later component may have taken over Instance, so an older one must leave it alone when it
  // goes.
  if (Instance == this) Instance = nullptr;
}

void GA_Helper::SendHttpRequestFailed(std::string_view url, std::string_view body,
                                      std::string_view method, std::string_view /*secretKey*/,
                                      std::int64_t delayTime, std::string_view uniqueIdentify) {
  std::string line = "<color=#FF5733>Http Request Failed: ";
  line += KelvraSDK::SecretFields::MaskUrl(url);
  line += " | Delay:" + std::to_string(delayTime);
  line += "| method:";
  line += method;
  line += "| body";
  line += MaskedBody(body);
  line += "| uniqueIdentify";
  line += uniqueIdentify;
  line += "</color>";
  eng::Debug::Log(line);
}

std::string GA_Helper::CleanGetReq(std::string_view getUrl, std::string_view reqType) {
  std::string out(reqType);
  out += '|';
  // Without a "?", find gives npos and substr keeps the whole address. With GET, "h/a?x=1" becomes
  // "GET|h/a".
  out += getUrl.substr(0, getUrl.find('?'));
  return out;
}

std::string GA_Helper::LogInfo(const LogClass& log) {
  // Body goes last and has no label: it is whatever follows the seventh "<$>".
  return "ResponseTime|" + std::to_string(log.ResponseTime) + "ms<$>DeviceId|" + log.DeviceId +
         "<$>DeviceName|" + log.DeviceName + "<$>OS|" + log.OS + "<$>Type|" + log.Type +
         "<$>Version|" + log.Version + "<$>UniqueIdentify|" + log.UniqueIdentify + "<$>" +
         log.Body;
}

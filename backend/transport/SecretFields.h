#pragma once
// The fields whose values never reach a log line or a failure report, whatever the letter
// case of their names, and the masking of bodies and addresses that are logged.
#include <string>
#include <string_view>

#include "platform/data/Json.h"

namespace KelvraSDK {

class SecretFields {
 public:
  static constexpr std::string_view kMask = "***";

  static bool IsSecret(std::string_view name);

  // A copy with the value of every secret member masked, at any depth; text values that are
  // themselves JSON are masked inside too.
  static eng::Json Mask(const eng::Json& value);
  // A logged body: JSON is masked as above; any other text has the value after each quoted
  // secret name and a colon masked.
  static std::string MaskBody(std::string_view text);
  // An address with the values of secret query pairs masked.
  static std::string MaskUrl(std::string_view url);
};

}  // namespace KelvraSDK

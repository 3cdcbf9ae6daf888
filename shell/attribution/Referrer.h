#pragma once
// The install attribution's record, as posted to the referral service: its fields, in order,
// are the JSON keys in that order.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/Json.h"

struct Referrer {
  std::string google_ad_id;  // empty when unreadable or when the user limits ad tracking
  std::string referral;      // the store's install-referrer text
  std::string source_channel;
  std::string version_name;
  std::int32_t version_code = 0;

  // The version name read as a decimal number, truncated, times 100; 0 when it is no number
  // ("2.7" gives 200, "1.2.3" gives 0).
  static std::int32_t VersionCode(std::string_view versionName);
  // One object, the five keys in field order; texts are escaped by the writer.
  eng::Json ToJson() const;
};

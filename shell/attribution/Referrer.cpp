/*
 * Turns a version name into a whole-number version code and writes the attribution record as one
 * JSON object.
 */
#include "shell/attribution/Referrer.h"

#include <cmath>
#include <limits>

#include "shell/start/CheckVersion.h"

std::int32_t Referrer::VersionCode(std::string_view versionName) {
  const std::optional<float> number = CheckVersion::ParseVersion(versionName);
  if (!number) return 0;
  // Widened to double so the product in the range check cannot overflow; "2.7" is cut to 2 here
  // and ends as 200.
  const double whole = std::trunc(static_cast<double>(*number));
  // A version past what the field holds is no version the store knows either.
  if (whole * 100 > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(whole) * 100;
}

eng::Json Referrer::ToJson() const {
  eng::Json json = eng::Json::object();
  json["google_ad_id"] = google_ad_id;
  json["referral"] = referral;
  json["source_channel"] = source_channel;
  json["version_name"] = version_name;
  json["version_code"] = version_code;
  return json;
}

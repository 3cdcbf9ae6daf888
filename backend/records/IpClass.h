/*
 * Translates between the lookup's JSON and a struct through two mappings written by hand. ToJson
 * and FromJson must use the same keys: one changed on a single side would be written under a name
 * the other does not read.
 */
#pragma once
// The answer of the outside geo-IP lookup service ("as" is its key for As).
#include <string>

#include "backend/data/JsonMapper.h"

struct IpClass {
  std::string status;
  std::string country;
  std::string countryCode;
  std::string region;
  std::string regionName;
  std::string city;
  std::string zip;
  double lat = 0;
  double lon = 0;
  std::string timezone;
  std::string isp;
  std::string org;
  std::string As;
  std::string query;

  // Writes every key, even for untouched members, so a default record gives empty strings and 0
  // for lat and lon.
  eng::Json ToJson() const {
    eng::Json json = eng::Json::object();
    json["status"] = status;
    json["country"] = country;
    json["countryCode"] = countryCode;
    json["region"] = region;
    json["regionName"] = regionName;
    json["city"] = city;
    json["zip"] = zip;
    json["lat"] = lat;
    json["lon"] = lon;
    json["timezone"] = timezone;
    json["isp"] = isp;
    json["org"] = org;
    json["as"] = As;
    json["query"] = query;
    return json;
  }
  // Fills the members in place, one key each, and does not look at status itself.
  void FromJson(eng::JsonObjectReader& reader) {
    reader.Read("status", status);
    reader.Read("country", country);
    reader.Read("countryCode", countryCode);
    reader.Read("region", region);
    reader.Read("regionName", regionName);
    reader.Read("city", city);
    reader.Read("zip", zip);
    reader.Read("lat", lat);
    reader.Read("lon", lon);
    reader.Read("timezone", timezone);
    reader.Read("isp", isp);
    reader.Read("org", org);
    reader.Read("as", As);
    reader.Read("query", query);
  }
};

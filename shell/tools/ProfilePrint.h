#pragma once
// Turns a local profile file (or any [MS-NRBF] stream our codec reads) into JSON for checking
// files by hand: each object is a JSON object whose first member "$class" names its class,
// followed by its members in file order; an enumeration value shows as its number, a string
// as text, a null as null. Used by the profile-print program.
#include <cstdint>
#include <span>
#include <string>

#include "platform/data/Json.h"
#include "platform/data/Nrbf.h"

class ProfilePrint {
 public:
  static eng::Json ToJson(const eng::NrbfValue& value);
  // The JSON of the stream, or {"error": why} when it cannot be read.
  static eng::Json Stream(std::span<const std::uint8_t> bytes);
  // Also says whether the stream holds a record the game loads.
  static bool IsLoadableProfile(std::span<const std::uint8_t> bytes, std::string* problem);
};

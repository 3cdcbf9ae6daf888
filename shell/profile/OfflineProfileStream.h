#pragma once
// The local profile file's object stream: OfflineProfile to [MS-NRBF] bytes and back. The
// classes are written as the format's reference writer writes them (one library record for the
// game's classes, the parameter classes named by their one type argument, the enumerations as
// value objects with "value__", the inherited private field as "IParameter+Value"), so another
// reader of the format reads our file, and we read a file it writes with the same classes.
//
// Reading maps only the known classes, by exact class and member names and member types; any
// other class, member, type or value, or a damaged stream, reads as no record.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/data/Nrbf.h"
#include "shell/profile/OfflineProfile.h"

class OfflineProfileStream {
 public:
  static inline const std::string kLibrary = "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

  static eng::NrbfObjectPtr ToModel(const OfflineProfile& record);
  static std::vector<std::uint8_t> Write(const OfflineProfile& record);

  // Null with the reason in `problem` when the stream is not exactly an OfflineProfile.
  static std::unique_ptr<OfflineProfile> FromModel(const eng::NrbfValue& root, std::string* problem = nullptr);
  static std::unique_ptr<OfflineProfile> Read(std::span<const std::uint8_t> bytes, std::string* problem = nullptr);
};

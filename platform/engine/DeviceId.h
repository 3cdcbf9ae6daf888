#pragma once
// The install's device id (SystemInfo::deviceUniqueIdentifier): 128 random bits from the
// kernel's cryptographic source, written as 32 hex digits to "device-id" (mode 0600) in the
// data folder on the first start and read back on every later one, so the id is stable for
// that folder and differs between installs. The guest sign-in trusts this id alone: it is a
// secret, never logged. A damaged or unreadable file is replaced by a new id, with one log
// line saying that the account of the old id is lost to this folder. Main thread, at start.
#include <filesystem>
#include <string>

namespace eng {

class DeviceId {
 public:
  static constexpr const char* kFileName = "device-id";

  // The folder's id, made (and stored) when there is none. Throws std::runtime_error only
  // when the random source fails; a folder that cannot be written keeps the new id for
  // this run, with a log line.
  static std::string LoadOrCreate(const std::filesystem::path& folder);
  // 32 lowercase hex digits of fresh random bits.
  static std::string NewId();
  static bool IsWellFormed(const std::string& id);
};

}  // namespace eng

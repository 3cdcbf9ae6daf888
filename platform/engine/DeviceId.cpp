/*
 * Makes, checks and stores the install's random id. LoadOrCreate reads the file and returns its
 * content when it has the form NewId writes; otherwise it makes a new id, writes it through
 * AtomicFile and returns it even if that write fails.
 */
#include "platform/engine/DeviceId.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/random.h>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"

namespace eng {

std::string DeviceId::NewId() {
  std::uint8_t bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the random source failed");
    }
    // getrandom may return fewer bytes than asked, so the loop goes on from what it has.
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (std::uint8_t b : bytes) {
    // High digit first: byte 0x3f becomes "3f".
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

bool DeviceId::IsWellFormed(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string DeviceId::LoadOrCreate(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling one counts as present and its replacement
  // is logged.
  const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  if (present) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    std::string id = text.str();
    // Drops the newline that the write below adds.
    if (!id.empty() && id.back() == '\n') id.pop_back();
    if (in && IsWellFormed(id)) return id;
  }
  std::string id = NewId();
  if (present)
    Debug::LogError("DeviceId: the device id file '" + file.string() +
                    "' is damaged or unreadable; a new device id replaces it, so the account of the old id is "
                    "lost to this data folder");
  std::string why;
  if (!AtomicFile::Write(file, id + "\n", &why))
    Debug::LogError("DeviceId: the device id cannot be kept (" + why + "); this run uses a new one");
  return id;
}

}  // namespace eng

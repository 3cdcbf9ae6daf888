#pragma once
// The one way the game writes a file: whatever moment a crash, a kill or a power cut comes, the
// file is either the old one or the whole new one. The bytes go to "<name>.tmp" beside it, which
// is synced to disk and renamed over the target; then the folder is synced, so the rename itself
// lasts. A temporary file left by a kill is overwritten by the next write. Any thread, but two
// writers of one path at the same time are the caller's fault.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
 public:
  // The file's permission bits (exactly these, whatever the umask). Private by default: the
  // game's files hold tokens and ids.
  static constexpr unsigned kPrivate = 0600;

  // False (and `error`, when given, says why) when the file could not be written; the old
  // file is then untouched.
  static bool Write(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr,
                    unsigned mode = kPrivate);
};

}  // namespace eng

#include "shell/profile/OfflineProfile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "shell/profile/OfflineProfileStream.h"

using namespace eng;

namespace {

// Larger than any record we write (19 small values and an avatar of at most a few hundred
// KiB); a bigger file is not ours and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A folder that cannot be written fails every save: one line says so, not one per save, until
// a save succeeds again.
bool failureLogged = false;

void LogFailure(int error) {
  if (failureLogged) return;
  failureLogged = true;
  Debug::Log("The profile could not be saved: " + std::string(std::strerror(error)));
}

}  // namespace

std::string OfflineProfile::repoPath() { return Application::persistentDataPath() + "/GameRepo.bfp"; }

bool OfflineProfile::Save() const {
  const std::string path = repoPath();
  const std::string temp = path + ".tmp";
  const std::vector<std::uint8_t> bytes = OfflineProfileStream::Write(*this);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogFailure(errno);
    return false;
  }
  // Written and synced before the rename, so a kill at any point leaves the old file or the
  // new one whole.
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    LogFailure(written ? errno : error);
    ::unlink(temp.c_str());
    return false;
  }
  failureLogged = false;
  return true;
}

std::unique_ptr<OfflineProfile> OfflineProfile::Load() {
  const std::string path = repoPath();
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileBytes) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return OfflineProfileStream::Read(bytes);
}

void OfflineProfile::Remove() const {
  std::error_code ec;
  std::filesystem::remove(repoPath(), ec);
}

KelvraSDK::ParameterList OfflineProfile::Batch() const {
  return {PlayerRank,      SpeedRecord,   SplashSession,    LoseTimes,        Coin,
          RegisterMode,    NickNameCounter, PlayerNickName, PlayerLevel,      OnlineScore,
          TotalDistOnline, Count1st,      Count2nd,         Count3rd,         MostDistOnline,
          OnlineTotalScore, OfflineHighScore, PlayerAvatar, OnlineRunTries};
}

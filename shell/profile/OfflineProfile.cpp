#include "shell/profile/OfflineProfile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "shell/profile/OfflineProfileStream.h"

using namespace eng;

namespace {

// Larger than any record we write (19 small values and an avatar of at most a few hundred
// KiB); a bigger file is not ours and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// A folder that cannot be written fails every save: one line says so, not one per save, until
// a save succeeds again.
bool failureLogged = false;

void LogFailure(const std::string& error) {
  if (failureLogged) return;
  failureLogged = true;
  Debug::Log("The profile could not be saved: " + error);
}

}  // namespace

std::string OfflineProfile::repoPath() { return Application::persistentDataPath() + "/GameRepo.bfp"; }

bool OfflineProfile::Save() const {
  const std::vector<std::uint8_t> bytes = OfflineProfileStream::Write(*this);
  // The engine's atomic writer: a temporary file, synced and renamed over the old one, so a
  // kill mid-save leaves the old file.
  std::string error;
  if (!AtomicFile::Write(repoPath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         &error)) {
    LogFailure(error);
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

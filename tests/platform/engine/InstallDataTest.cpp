// What the engine keeps in the data folder for the install: the device id and the preference
// store written at the end of a frame that changed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "platform/engine/DeviceId.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned Mode(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

using InstallData = testsupport::EngineTest;

}  // namespace

TEST_F(InstallData, TheDeviceIdIsRandomPerFolderStableForItAndPrivate) {
  const std::string first = SystemInfo::deviceUniqueIdentifier;
  EXPECT_TRUE(DeviceId::IsWellFormed(first)) << first.size();
  const auto file = std::filesystem::path(dataDir_) / DeviceId::kFileName;
  EXPECT_EQ(first + "\n", Read(file));
  EXPECT_EQ(0600u, Mode(file));
  StartEngine();  // the next start of the program on the same folder
  EXPECT_EQ(first, SystemInfo::deviceUniqueIdentifier);

  // Another install: another id.
  const std::string other = testsupport::FreshDataDir("other-install");
  EXPECT_NE(first, DeviceId::LoadOrCreate(other));
  std::filesystem::remove_all(other);
  EXPECT_NE(DeviceId::NewId(), DeviceId::NewId());
}

TEST_F(InstallData, ADamagedDeviceIdFileIsReplacedWithOneLineThatNeverShowsTheId) {
  const auto file = std::filesystem::path(dataDir_) / DeviceId::kFileName;
  const std::string old = SystemInfo::deviceUniqueIdentifier;
  const char* damaged[] = {"", "short", "0123456789abcdef0123456789ABCDEF\n", "not hex at all, but 32 chars!!!!"};
  for (const char* text : damaged) {
    engine_.reset();
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }
    LogCapture log;
    StartEngine();
    const std::string made = SystemInfo::deviceUniqueIdentifier;
    EXPECT_TRUE(DeviceId::IsWellFormed(made));
    EXPECT_EQ(1, log.Count("the account of the old id is lost to this data folder")) << text;
    EXPECT_EQ(made + "\n", Read(file));
    EXPECT_EQ(std::string::npos, log.Joined().find(made));  // a secret: never in the log
    EXPECT_EQ(std::string::npos, log.Joined().find(old));
  }
  // A folder where the file should be: unreadable; this run goes on with a fresh id.
  engine_.reset();
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  LogCapture log;
  StartEngine();
  EXPECT_TRUE(DeviceId::IsWellFormed(SystemInfo::deviceUniqueIdentifier));
  EXPECT_TRUE(log.Contains("lost to this data folder"));
  EXPECT_TRUE(log.Contains("cannot be kept"));
}

TEST_F(InstallData, TheDataFolderTheEngineMakesIsPrivate) {
  const auto folder = std::filesystem::path(dataDir_) / "nested" / "made";
  engine_.reset();
  EngineConfig config;
  config.dataPath = folder.string() + "/";
  engine_ = std::make_unique<Engine>(config);
  EXPECT_EQ(0700u, Mode(folder));
  PlayerPrefs::SetInt("BestScore", 1);
  engine_->Step(0.1f);
  EXPECT_EQ(0600u, Mode(folder / "prefs.json"));
}

TEST_F(InstallData, AFrameThatChangesThePreferencesWritesThemWithoutWaitingForTheEnd) {
  const auto file = std::filesystem::path(dataDir_) / "prefs.json";
  Frames(2);
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing changed, nothing written
  PlayerPrefs::SetInt("BestScore", 1122);
  PlayerPrefs::SetInt("LeftGames", 5);
  Frames(1);
  EXPECT_NE(std::string::npos, Read(file).find("1122"));
  // Changes right after a write wait a moment, then go in one write.
  PlayerPrefs::SetInt("PlayerCoins", 100);
  Frames(1);
  EXPECT_EQ(std::string::npos, Read(file).find("PlayerCoins"));
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  Frames(1);
  EXPECT_NE(std::string::npos, Read(file).find("PlayerCoins"));
}

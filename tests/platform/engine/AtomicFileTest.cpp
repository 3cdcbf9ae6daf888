// The game's one file writer: a kill at any moment leaves the old file or the new one.
#include "platform/engine/AtomicFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/EngineFixture.h"

using eng::AtomicFile;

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

class AtomicFileTest : public ::testing::Test {
 public:
  void SetUp() override { dir_ = testsupport::FreshDataDir("atomic"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(AtomicFileTest, AKillDuringWritesAlwaysLeavesTheOldOrTheNewFile) {
  const auto file = dir_ / "record.bin";
  // Big enough that a kill lands inside a write most of the time.
  const std::string older(256 * 1024, 'o'), newer(300 * 1024, 'n');
  ASSERT_TRUE(AtomicFile::Write(file, older));
  std::mt19937 random(17);
  int cut = 0;
  for (int i = 0; i < 100; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; ++n) AtomicFile::Write(file, n % 2 ? older : newer);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = Read(file);
    ASSERT_TRUE(now == older || now == newer) << "kill " << i << " left " << now.size() << " bytes";
    if (std::filesystem::exists(dir_ / "record.bin.tmp")) ++cut;
  }
  // The kills did land inside writes, and each cut temporary file was simply written over.
  EXPECT_GT(cut, 0);
  ASSERT_TRUE(AtomicFile::Write(file, "done"));
  EXPECT_EQ("done", Read(file));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "record.bin.tmp"));
}

TEST_F(AtomicFileTest, TheFileGetsExactlyItsModeAndAFailedWriteKeepsTheOldOne) {
  const mode_t saved = ::umask(022);
  const auto file = dir_ / "prefs.json";
  EXPECT_TRUE(AtomicFile::Write(file, "one"));
  EXPECT_EQ(0600u, Mode(file));
  EXPECT_TRUE(AtomicFile::Write(dir_ / "shot.png", "png", nullptr, 0644));
  EXPECT_EQ(0644u, Mode(dir_ / "shot.png"));
  ::umask(saved);

  std::string why;
  EXPECT_FALSE(AtomicFile::Write(dir_ / "missing" / "x", "two", &why));
  EXPECT_NE(std::string::npos, why.find("cannot write")) << why;
  // A folder where the temporary file would go: the write fails and the old file stays.
  std::filesystem::create_directory(dir_ / "prefs.json.tmp");
  EXPECT_FALSE(AtomicFile::Write(file, "three"));
  EXPECT_EQ("one", Read(file));
}

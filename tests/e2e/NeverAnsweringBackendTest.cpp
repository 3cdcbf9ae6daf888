// The start scene against the backend program when it takes connections and never answers:
// the version request is asked again every 10 s, the transport's time limit ends the wait
// with the connection panel, and neither program hangs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "support/EngineFixture.h"

using testsupport::GameProcess;

namespace {

// backend_server as a child process, on a free loopback port.
class BackendProgram {
 public:
  explicit BackendProgram(const std::string& db) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::execl(BACKEND_BINARY, BACKEND_BINARY, "--port", "0", "--db", db.c_str(), "--never-answer",
              static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~BackendProgram() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  // The port it printed, waiting up to 10 s; 0 when none came.
  int Port() {
    const std::regex bound("listening on 127\\.0\\.0\\.1:(\\d+)");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      Read();
      std::smatch m;
      if (std::regex_search(text_, m, bound)) return std::stoi(m[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // Sends SIGTERM; the exit status, or -1 when it has not ended within `limit`.
  int Stop(std::chrono::milliseconds limit) {
    ::kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        Read();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  const std::string& output() {
    Read();
    return text_;
  }

 private:
  void Read() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) break;
      text_.append(buf, static_cast<size_t>(n));
    }
  }
  pid_t pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  std::string text_;
};

int Occurrences(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

TEST(NeverAnsweringBackend, TheStartSceneAsksAgainThenShowsTheConnectionPanelAndNothingHangs) {
  const std::string dir = testsupport::FreshDataDir("neveranswer");
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  BackendProgram backend(dir + "/backend.db");
  const int port = backend.Port();
  ASSERT_GT(port, 0) << backend.output();

  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  const std::string out = GameProcess::Run({"--scene", "0", "--headless", "--route", "--log", "--seconds", "29",
                                            "--data-dir", dir + "/game", "--backend-url",
                                            "http://127.0.0.1:" + std::to_string(port) + "/", "--tap",
                                            "CloseConnectionError@27"},
                                           &status);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_LT(took, std::chrono::seconds(60)) << out;  // the game's own end, not a kill
  // The first request and one more after each 10 s without an answer.
  EXPECT_GE(Occurrences(out, "getFileCallback 1"), 2) << out;
  // The transport's time limit gives up on the first request: the connection panel shows
  // once, the loading cover went, and its close starts a new check 2 s later.
  EXPECT_EQ(Occurrences(out, "panel: connection error"), 1) << out;
  EXPECT_NE(out.find("tap: CloseConnectionError"), std::string::npos) << out;
  EXPECT_EQ(out.find("scene 1"), std::string::npos) << out;
  EXPECT_NE(out.find("in scene 0"), std::string::npos) << out;

  // Held calls are let go when the server stops.
  EXPECT_EQ(backend.Stop(std::chrono::seconds(5)), 0) << backend.output();
}

}  // namespace

/*
 * Runs the room server as a separate process and checks what guests notice when it is told to stop
 * and when it is killed outright. Program forks the server, learns its port from the first line it
 * prints, and later reaps it. Both tests put that port into the fixture's roomPort before any
 * guest signs in, then send a signal and time how long the process and the guests take to react.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "RoomServerFixture.h"
#include "support/Slowness.h"

using namespace roomtest;
using Clock = std::chrono::steady_clock;

namespace {

std::string ProgramPath() {
  // tests/test_servers -> servers/room/room_server in the same build tree.
  auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "servers" / "room" / "room_server").string();
}

// Owns the child process and the read end of its output pipe. pid is -1 when no child was started
// and again after Wait has reaped it, so the destructor cannot signal a process id the system has
// reused.
struct Program {
  pid_t pid = -1;
  FILE* out = nullptr;

  explicit Program(const std::string& backendUrl) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(pipeFd[1], 1);
      close(pipeFd[0]);
      close(pipeFd[1]);
      const std::string path = ProgramPath();
      execl(path.c_str(), path.c_str(), "--port", "0", "--bind", "127.0.0.1", "--backend-url", backendUrl.c_str(),
            "--lobby-seconds", "0.5", static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and stdio buffers the child
      // copied from the test process; the parent then reads end of file and Port returns 0.
      _exit(127);
    }
    // The parent has to drop its write end, or fgets would never see end of file after a child
    // that died without printing.
    close(pipeFd[1]);
    out = fdopen(pipeFd[0], "r");
  }
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out) fclose(out);
  }
  int Port() {
    char line[256];
    if (!out || !fgets(line, sizeof line, out)) return 0;
    std::smatch m;
    std::string text(line);
    if (!std::regex_search(text, m, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"))) return 0;
    return std::stoi(m[1]);
  }
  // The exit status, waiting at most timeoutMs; -1 when it has not ended.
  int Wait(int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        // A death by signal is reported the way a shell does it: SIGKILL is 9, so 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
};

}  // namespace

TEST_F(RoomServerTest, TheProgramPrintsItsBoundAddressAndEndsWithinASecondOnKill) {
  Program program(options.backendUrl);
  roomPort = program.Port();
  // A port above 0 also proves pid is a real child. kill with a pid of -1 would signal every
  // process this user may signal.
  ASSERT_GT(roomPort, 0);
  Account a;
  auto& g = SignedInGuest(&a);
  g.JoinLobby();
  EXPECT_TRUE(g.WaitForOp(eng::rt::Op::PlayerCount, 2000));
  const auto sent = Clock::now();
  kill(program.pid, SIGTERM);
  EXPECT_EQ(program.Wait(1000), 0);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - sent).count(), 1.0);
  for (int i = 0; i < 100 && !g.disconnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(g.cause(), eng::rt::DisconnectCause::ServerShutdown);
}

TEST_F(RoomServerTest, EveryGuestNoticesAKilledServerWithinAboutThreeSeconds) {
  Program program(options.backendUrl);
  roomPort = program.Port();
  ASSERT_GT(roomPort, 0);
  auto& a = SignedInGuest();
  ASSERT_TRUE(a.JoinOrCreate());
  auto& b = SignedInGuest();
  ASSERT_TRUE(b.JoinOrCreate());
  const auto killed = Clock::now();
  kill(program.pid, SIGKILL);
  program.Wait(1000);
  // The loop allows more time than the final limit, so a slow guest fails on the measured time and
  // a guest that never notices fails on its own check.
  while ((!a.disconnected() || !b.disconnected()) && Clock::now() - killed < testsupport::Scaled(std::chrono::seconds(5)))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(a.disconnected());
  EXPECT_TRUE(b.disconnected());
  // The transport gives up after 2 s without an answer; the second on top is for the machine
  // (the guests' service threads, the reaping), and stretches where the suite runs slowly.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - killed).count(), 2.0 + 1.0 * testsupport::Slowness());
}

#pragma once
// A display for window tests: the one in DISPLAY, or a private Xvfb started for this test
// process (on a display number Xvfb picks itself, so parallel tests do not collide) and
// stopped when the process ends.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/engine/Application.h"

namespace rendertest {

class TestDisplay {
 public:
  // True when a display is there; `why` says what is missing otherwise.
  static bool Ensure(std::string* why) {
    static TestDisplay display;
    if (!display.ok_ && why) *why = display.why_;
    return display.ok_;
  }

 private:
  TestDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      ok_ = true;
      return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
      why_ = "no DISPLAY and no Xvfb (scripts/setup.sh installs xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "pipe failed";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      why_ = "fork failed";
      return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb did not start";
      Stop();
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ok_ = true;
  }
  ~TestDisplay() { Stop(); }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  bool ok_ = false;
  std::string why_;
  pid_t pid_ = -1;
};

// The screen size for a test fixture's life (set before its engine starts, restored after).
class ScreenSize {
 public:
  ScreenSize(int w, int h) : savedW_(eng::Screen::width), savedH_(eng::Screen::height) {
    eng::Screen::width = w;
    eng::Screen::height = h;
  }
  ~ScreenSize() {
    eng::Screen::width = savedW_;
    eng::Screen::height = savedH_;
  }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

 private:
  int savedW_, savedH_;
};

}  // namespace rendertest

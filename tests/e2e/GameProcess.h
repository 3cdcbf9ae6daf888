#pragma once
// The game program as a child process (the built `game`, found through GAME_BINARY): started
// with arguments, its standard output and error read into one text, waited for or signalled.
// For what only a real process shows: its command line, its signals, what is on disk after a kill.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class GameProcess {
 public:
  explicit GameProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      std::vector<char*> argv;
      static std::string binary = GAME_BINARY;
      argv.push_back(binary.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      std::_Exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~GameProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Runs the program to its end: its output, with the exit status in `status`.
  static std::string Run(std::vector<std::string> args, int* status = nullptr) {
    GameProcess p(std::move(args));
    int s = p.Wait();
    if (status) *status = s;
    return p.output();
  }

  // Reads what the program wrote so far.
  const std::string& output() {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) break;
      text_.append(buf, static_cast<size_t>(n));
    }
    return text_;
  }
  // Waits until the output holds `fragment` (true) or the time is up.
  bool WaitForOutput(const std::string& fragment, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output().find(fragment) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || exited()) return output().find(fragment) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void Signal(int sig) {
    if (pid_ > 0 && !exited_) ::kill(pid_, sig);
  }
  bool exited() {
    if (exited_) return true;
    int s = 0;
    if (::waitpid(pid_, &s, WNOHANG) == pid_) {
      exited_ = true;
      status_ = s;
    }
    return exited_;
  }
  // The raw wait status (WIFEXITED/WIFSIGNALED...).
  int Wait() {
    if (pid_ <= 0) return -1;
    while (!exited_) {
      output();  // keep the pipe from filling
      if (!exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    output();
    return status_;
  }
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int out_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string text_;
};

}  // namespace testsupport

#pragma once
// The game program's --online road: the persistent services, a guest sign-in on the backend
// with the given nickname, the gameplay scene as an online race, and the lobby phase of the
// autopilot: once the client is in the service's lobby it taps the online panel's run tab and
// then its run button, as a player would (a reloaded scene taps them again). While attached
// it prints the remote cars' z every few seconds.
#include <cstddef>
#include <functional>
#include <string>

namespace eng {
class Engine;
}

class HeadlessOnline {
 public:
  static constexpr std::size_t kMaxNickname = 64;
  static constexpr float kCarsEverySeconds = 5;
  static constexpr float kTapEverySeconds = 0.5f;  // a tap takes two frames; the panel answers in one

  // Makes the persistent services and signs in as a guest named `nickname`, stepping the
  // engine for at most `seconds` of wall time. False, with `error` set, when it fails.
  static bool SignIn(eng::Engine& engine, const std::string& nickname, double seconds, std::string& error);

  HeadlessOnline() = default;
  ~HeadlessOnline() { Detach(); }
  HeadlessOnline(const HeadlessOnline&) = delete;
  HeadlessOnline& operator=(const HeadlessOnline&) = delete;

  // `tap` touches the active button of that name through the input (the program's tapper);
  // without one the button is pressed from code.
  void Attach(eng::Engine& engine, std::function<void(const std::string&)> tap = {});
  void Detach();

 private:
  void Step();

  eng::Engine* engine_ = nullptr;
  int pump_ = -1;
  std::function<void(const std::string&)> tap_;
  float nextTap_ = 0;
  float nextCars_ = 0;
  std::string line_;  // reused for the cars' line
};

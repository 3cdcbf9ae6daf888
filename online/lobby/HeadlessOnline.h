#pragma once
// The game program's --online road until the main menu and the lobby screens exist: the
// persistent services, a guest sign-in on the backend with the given nickname, the gameplay
// scene as an online race, and the lobby's run button pressed for the player once the client
// is in the service's lobby. While attached it prints the remote cars' z every few seconds.
#include <cstddef>
#include <string>

namespace eng {
class Engine;
}

class HeadlessOnline {
 public:
  static constexpr std::size_t kMaxNickname = 64;
  static constexpr float kCarsEverySeconds = 5;

  // Makes the persistent services and signs in as a guest named `nickname`, stepping the
  // engine for at most `seconds` of wall time. False, with `error` set, when it fails.
  static bool SignIn(eng::Engine& engine, const std::string& nickname, double seconds, std::string& error);

  HeadlessOnline() = default;
  ~HeadlessOnline() { Detach(); }
  HeadlessOnline(const HeadlessOnline&) = delete;
  HeadlessOnline& operator=(const HeadlessOnline&) = delete;

  void Attach(eng::Engine& engine);
  void Detach();

 private:
  void Step();

  eng::Engine* engine_ = nullptr;
  int pump_ = -1;
  bool pressed_ = false;
  float nextCars_ = 0;
  std::string line_;  // reused for the cars' line
};

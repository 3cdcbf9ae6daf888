#pragma once
// The realtime room service as the game reaches it on this machine: with no --room-url the
// room server runs inside the program on a free loopback port, checking sign-ins against the
// backend the game uses, and the realtime client is pointed at it. Either way the client is
// pumped once a frame. Made by main() right after LocalServices.
#include <memory>
#include <string>

namespace CLI {
class App;
}
namespace eng {
class Engine;
}
namespace srv {
class RoomServer;
}

namespace app {

// Adds "--room-url HOST:PORT" to the command line, writing into `roomUrl`.
void AddRoomUrlOption(CLI::App& cli, std::string& roomUrl);

class LocalRoomService {
 public:
  // Starts the embedded room server when roomUrl is empty. Throws std::runtime_error when it
  // cannot start or the address is not HOST:PORT.
  LocalRoomService(const std::string& roomUrl, const std::string& backendUrl);
  ~LocalRoomService();
  LocalRoomService(const LocalRoomService&) = delete;
  LocalRoomService& operator=(const LocalRoomService&) = delete;

  void Attach(eng::Engine& engine) const;

  const std::string& address() const { return address_; }
  bool embedded() const { return server_ != nullptr; }

 private:
  std::unique_ptr<srv::RoomServer> server_;
  std::string address_;
};

}  // namespace app

#pragma once
// The outside services as the game reaches them on this machine. With no backend address
// given, the game's REST backend runs inside the program on a free loopback port, keeping its
// accounts in the data folder, and the backend kit is pointed at it; the game-services
// stand-in and the backend share one ID-token secret (GAME_ID_TOKEN_SECRET when set, else a
// fresh random one for this run; never logged).
#include <memory>
#include <string>

namespace eng {
class Engine;
class HttpClient;
}
namespace srv {
class BackendServer;
}

namespace app {

struct LocalServicesOptions {
  std::string backendUrl;  // "http://host:port/" of a backend run elsewhere; empty: embedded
  std::string dataDir;     // where the embedded backend keeps its database
};

class LocalServices {
 public:
  // Starts the embedded backend when no address is given and configures the kit's addresses.
  // Throws std::runtime_error when the backend cannot start or the address is not usable.
  explicit LocalServices(const LocalServicesOptions& options);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;

  // Gives the engine's game-services stand-in the shared ID-token secret and pumps the kit's
  // HTTP client every frame; its requests in flight count as open for the loop's pacing.
  void Attach(eng::Engine& engine) const;

  const std::string& backendUrl() const { return backendUrl_; }
  bool embedded() const { return backend_ != nullptr; }

 private:
  std::unique_ptr<srv::BackendServer> backend_;
  // The kit's own client: it goes (closing its kept-alive connections) before the backend
  // stops, so quitting does not wait for the server's idle connections to time out.
  std::shared_ptr<eng::HttpClient> client_;
  std::string backendUrl_;
  std::string idTokenSecret_;
};

}  // namespace app

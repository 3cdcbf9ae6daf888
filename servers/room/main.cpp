// The room service as its own program: serves until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <iostream>
#include <utility>

#include "servers/ServeUntilStopped.h"
#include "servers/room/RoomServer.h"

int main(int argc, char** argv) {
  CLI::App app{"Local realtime room service (ENet) with the room plugin \"EndlessMode\""};
  std::string bind = "127.0.0.1";
  int port = 5055;
  bool log = false;
  // The parser writes straight into this struct, so an option that is not given keeps the default
  // from RoomServerOptions, or the one set here for bind and port.
  srv::RoomServerOptions options;
  app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "UDP port to listen on (0 picks a free one)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--backend-url", options.backendUrl,
                 "Backend (http://host:port/) whose GET user/me checks each sign-in")
      ->required();
  // The lower bound keeps the push period above zero.
  app.add_option("--lobby-seconds", options.lobbySeconds, "How often lobby clients get the player count")
      ->check(CLI::Range(0.05, 3600.0))
      ->capture_default_str();
  app.add_option("--countdown-seconds", options.endlessMode.countdownSeconds,
                 "Room countdown before a race starts")
      ->check(CLI::Range(1.0, 600.0))
      ->capture_default_str();
  app.add_flag("--log", log, "Print refused messages, sign-in failures and rooms ended");
  // Returns from main on a bad argument or on --help, before any server exists.
  CLI11_PARSE(app, argc, argv);
  // Without --log the function stays empty, so code that logs has to test it before calling.
  if (log) options.log = [](const std::string& line) { std::cerr << line << std::endl; };

  // The options are moved away here, so they must be complete by now.
  return srv::ServeUntilStopped<srv::RoomServer>("room_server", "room server", std::move(options), bind, port);
}

/*
 * Settles which room server the realtime client talks to, and closes that link in order at the
 * end. The constructor checks the given address or starts its own server, then stores the result
 * in the client's shared ServerAddress. Attach adds the engine system that pumps the client.
 */
#include "app/LocalRoomService.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/net/RealtimeClient.h"
#include "servers/room/RoomServer.h"

namespace app {

namespace {

std::string CheckedRoomAddress(const std::string& url) {
  const auto colon = url.rfind(':');
  int port = 0;
  if (colon != std::string::npos && colon > 0) {
    const char* b = url.data() + colon + 1;
    const char* e = url.data() + url.size();
    auto [p, ec] = std::from_chars(b, e, port);
    // A malformed port stays at 0 and fails the range check below: "host:80x" stops at the x.
    if (ec != std::errc() || p != e) port = 0;
  }
  if (port < 1 || port > 65535)
    throw std::runtime_error("the room server address must be HOST:PORT (got '" + url + "')");
  return url;
}

}  // namespace

void AddRoomUrlOption(CLI::App& cli, std::string& roomUrl) {
  cli.add_option("--room-url", roomUrl,
                 "Address of a room server run elsewhere (HOST:PORT); without it the room server runs inside the game");
}

LocalRoomService::LocalRoomService(const std::string& roomUrl, const std::string& backendUrl) {
  if (!roomUrl.empty()) {
    address_ = CheckedRoomAddress(roomUrl);
  } else {
    srv::RoomServerOptions options;
    options.backendUrl = backendUrl;
    server_ = std::make_unique<srv::RoomServer>(options);
    // Port 0 lets the system pick a free port, and Start returns the one to put in the address.
    address_ = "127.0.0.1:" + std::to_string(server_->Start("127.0.0.1", 0));
  }
  eng::RealtimeClient::ServerAddress = address_;
}

LocalRoomService::~LocalRoomService() {
  // The client says goodbye before its server goes, so nothing waits for a time-out.
  eng::RealtimeClient::Default().Disconnect();
  // In main the engine is destroyed first, so its pump can no longer do this.
  eng::RealtimeClient::Default().Service();
  if (server_) server_->Stop();
}

void LocalRoomService::Attach(eng::Engine& engine) const { engine.System<eng::RealtimePump>(); }

}  // namespace app

// The local backend's request bodies, sent over loopback to one server started for the run.
// The first byte picks the operation; the rest is the body, sent with a signed-in caller's key
// so the operations behind the sign-in check are reached too. After each input the server
// must still answer.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/data/Json.h"
#include "servers/backend/BackendServer.h"

namespace {

const char* const kPosts[] = {
    "/api/standalone/user/guestlogin/",       "/api/standalone/user/googleoauth2/",
    "/api/standalone/user/updateprofile/",    "/api/standalone/storage/setparameters/",
    "/api/standalone/storage/set/",           "/api/standalone/LeaderBoard/postpoint/",
    "/api/standalone/pushnotification/UpdateUserFcmId/",
};

struct Harness {
  srv::BackendServer server;
  std::unique_ptr<httplib::Client> client;
  std::string secretKey;

  Harness() : server(Options()) {
    const int port = server.Start("127.0.0.1", 0);
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);  // headers and body go out at once, not a delayed ACK apart
    const eng::Json login{{"GuestDeviceId", "fuzz-device"}, {"Nickname", ""}, {"GameKey", 1}};
    auto reply = client->Post(kPosts[0], eng::DumpJson(login), "application/json");
    auto envelope = reply ? eng::ParseJson(reply->body) : std::nullopt;
    if (!envelope || !(*envelope)["data"].contains("SecretKey")) {
      std::fprintf(stderr, "fuzz_server_body: the guest sign-in failed\n");
      std::abort();
    }
    secretKey = (*envelope)["data"]["SecretKey"].get<std::string>();
  }
  static srv::BackendServerOptions Options() {
    srv::BackendServerOptions options;
    options.idTokenSecret = "fuzz-secret";
    return options;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  if (size == 0) return 0;
  const char* path = kPosts[data[0] % std::size(kPosts)];
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  auto reply = harness.client->Post(path, {{"SecretKey", harness.secretKey}}, body, "application/json");
  if (!reply || reply->status != 200) {
    std::fprintf(stderr, "fuzz_server_body: no answer to %s\n", path);
    std::abort();
  }
  return 0;
}

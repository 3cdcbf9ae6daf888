// The program's own room server: started beside the embedded backend, the realtime client
// pointed at it, sign-ins checked against that backend.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/LocalRoomService.h"
#include "platform/net/RealtimeClient.h"
#include "servers/backend/BackendServer.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Starts the room service both ways, with its own server inside and with an address given, and
// checks where the realtime client is pointed. In the first case a guest account of a running
// backend signs in through it, and Heard counts the connection callbacks. The service lives in an
// inner block, so it is gone before the backend is stopped.
struct Heard : IRealtimeCallbacks {
  int master = 0;
  void OnConnectedToMaster() override { ++master; }
};

}  // namespace

class LocalRoomServiceTest : public testsupport::EngineTest {};

TEST_F(LocalRoomServiceTest, WithoutAnAddressTheRoomServerRunsInsideAndChecksSignInsAgainstTheGamesBackend) {
  srv::BackendServer backend;
  backend.Start("127.0.0.1", 0);
  auto account = backend.database().GuestSignIn("e2e-device", "e2e", "");
  Heard heard;
  {
    app::LocalRoomService room("", backend.baseUrl());
    room.Attach(engine());
    EXPECT_TRUE(room.embedded());
    EXPECT_EQ(RealtimeClient::ServerAddress, room.address());
    auto& client = RealtimeClient::Default();
    client.AddCallbackTarget(&heard);
    client.SetAuthUserId(std::to_string(account->account.id));
    client.SetAuthToken(account->secretKey);
    ASSERT_TRUE(client.Connect());
    // The loop steps the engine while it waits, so the connection can make progress; after 3 s
    // without a callback it ends and the count of 0 fails below.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (heard.master == 0 && std::chrono::steady_clock::now() < until) {
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(heard.master, 1);
    client.RemoveCallbackTarget(&heard);
  }
  EXPECT_FALSE(RealtimeClient::Default().IsConnected());
  backend.Stop();
}

TEST_F(LocalRoomServiceTest, AGivenAddressIsUsedAsItIsAndABadOneIsRefused) {
  app::LocalRoomService room("127.0.0.1:6123", "http://127.0.0.1:1/");
  EXPECT_FALSE(room.embedded());
  EXPECT_EQ(RealtimeClient::ServerAddress, "127.0.0.1:6123");
  // In turn: no port, an empty port, one above 65535, no host, and a port with a letter after its
  // digits.
  for (const char* bad : {"127.0.0.1", "127.0.0.1:", "host:99999", ":5055", "127.0.0.1:12x"})
    EXPECT_THROW(app::LocalRoomService(bad, ""), std::runtime_error) << bad;
}

/*
 * Starts the backend before each test but leaves the room server to the test, which first adjusts
 * options and then calls StartRoom; until then roomPort is 0 and room() has no server to return.
 * SignedInGuest makes an account straight in the backend's database, connects to the room and
 * waits for the signed-in reply. The room's log lines gather under a mutex, and the log readers
 * work on copies.
 */
#pragma once
// A backend and a room server on loopback, and signed-in scripted guests, for the room tests.
// Everything stops when the fixture goes.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/multiplayer/action.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/RoomGuest.h"
#include "servers/room/RoomServer.h"

namespace roomtest {

namespace mp = Assets::Scripts::multiplayer;

struct Account {
  std::string id;
  std::string token;
  std::int32_t number() const { return std::stoi(id); }
};

class RoomServerTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Port 0 lets the system pick a free one, so baseUrl is read after Start.
    backendPort_ = backend_.Start("127.0.0.1", 0);
    options.backendUrl = backend_.baseUrl();
    options.endlessMode.countdownSeconds = 2.5;
    options.endlessMode.firstObstacleSeconds = 0.3;
    options.endlessMode.obstacleEverySeconds = 1000;
    options.lobbySeconds = 0.2;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
  }
  void TearDown() override {
    // Guests go before the room they are connected to, and the room before the backend it uses.
    guests_.clear();
    if (room_) room_->Stop();
    backend_.Stop();
  }

  void StartRoom() {
    room_ = std::make_unique<srv::RoomServer>(options);
    roomPort = room_->Start("127.0.0.1", 0);
  }
  srv::RoomServer& room() { return *room_; }

  Account NewAccount(const std::string& device) {
    auto signIn = backend_.database().GuestSignIn(device, "nick-" + device, "");
    EXPECT_TRUE(signIn.has_value());
    return {std::to_string(signIn->account.id), signIn->secretKey};
  }

  // A connected guest, signed in as a fresh account.
  srv::RoomGuest& SignedInGuest(Account* account = nullptr) {
    // The counter never goes back, so two guests of one test never share a device, and thus an
    // account.
    Account a = NewAccount("device-" + std::to_string(guests_.size()) + "-" + std::to_string(++made_));
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    auto& g = *guests_.emplace_back(std::make_unique<srv::RoomGuest>());
    EXPECT_TRUE(g.Connect("127.0.0.1", roomPort));
    g.SignIn(a.id, a.token);
    EXPECT_TRUE(g.WaitForOp(eng::rt::Op::SignedIn, 3000).has_value());
    if (account) *account = a;
    return g;
  }
  srv::RoomGuest& RawGuest() {
    auto& g = *guests_.emplace_back(std::make_unique<srv::RoomGuest>());
    EXPECT_TRUE(g.Connect("127.0.0.1", roomPort));
    return g;
  }

  // The properties the client publishes for itself.
  static eng::PropertyTable Properties(const Account& a, const std::string& name) {
    return {{std::string("name"), std::string(name)},
            {std::string("avatarString"), std::string("iVBORw0KGgo=")},
            {std::string("ID"), a.id},
            {std::string("mostDistDbl"), 2.5},
            {std::string("mostDistOnline"), 2.5f},
            {std::string("nickNameCounter"), std::int32_t{0}},
            {std::string("playerLevel"), std::int32_t{4}}};
  }

  std::vector<std::string> LogLines() {
    // Copied under the lock the log callback takes, so a test can search the lines while the room
    // keeps logging.
    std::lock_guard lock(logMutex_);
    return log_;
  }
  int LogLinesWith(const std::string& part) {
    int n = 0;
    for (const auto& l : LogLines()) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  void ClearLog() {
    std::lock_guard lock(logMutex_);
    log_.clear();
  }

  srv::RoomServerOptions options;
  int roomPort = 0;

 private:
  srv::BackendServer backend_;
  int backendPort_ = 0;
  std::unique_ptr<srv::RoomServer> room_;
  std::vector<std::unique_ptr<srv::RoomGuest>> guests_;
  int made_ = 0;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

inline std::uint8_t Code(mp::action a) { return mp::code(a); }

}  // namespace roomtest

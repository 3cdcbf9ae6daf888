#pragma once
// A scripted client of the room service that speaks the wire protocol directly: it signs in,
// joins, raises any event, streams, and misbehaves on purpose (raw bytes, other players'
// views, kill without a goodbye). Used by the tests, the benchmark and the "room_guest"
// program. By default each guest runs its own ENet thread and keeps what arrives in an inbox
// that WaitFor() searches; with threaded = false the owner calls Pump() itself (many guests
// on one thread).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/RealtimeProtocol.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace srv {

struct GuestMessage {
  eng::rt::Op op{};
  std::uint8_t code = 0;       // Event
  std::int32_t number = 0;     // SignedIn user id, PlayerCount, RoomJoined actor, Event sender,
                               // Instantiated/Destroyed/Stream view id, JoinRandomFailed code
  std::int32_t owner = 0;      // Instantiated
  std::string text;            // RoomJoined room name, Instantiated template, failure message
  eng::RealtimeValue value;    // Event content
  std::vector<eng::RealtimeValue> values;  // Stream
  std::chrono::steady_clock::time_point received;
};

class RoomGuest {
 public:
  explicit RoomGuest(bool threaded = true);
  ~RoomGuest();
  RoomGuest(const RoomGuest&) = delete;
  RoomGuest& operator=(const RoomGuest&) = delete;

  // Connects and waits for the connection (at most timeoutMs).
  bool Connect(const std::string& host, int port, int timeoutMs = 2000);
  // Ends the connection politely.
  void Disconnect();
  // Vanishes without a word, as a killed process does.
  void Kill();

  void SignIn(const std::string& userId, const std::string& token,
              std::uint16_t version = eng::rt::kProtocolVersion);
  void JoinLobby();
  void JoinRandom();
  void CreateRoom(int maxPlayers = 4, bool visible = true, int playerTtlMs = 1000,
                  const std::vector<std::string>& plugins = {"EndlessMode"});
  void SetProperties(const eng::PropertyTable& table);
  void Raise(std::uint8_t code, const eng::RealtimeValue& content);
  void Instantiate(std::int32_t viewId, const std::string& prefab, const eng::Vector3& position = {},
                   const eng::Quaternion& rotation = {});
  void Stream(std::int32_t viewId, const std::vector<eng::RealtimeValue>& values);
  void Leave(bool becomeInactive = true);
  void SendRaw(std::vector<std::uint8_t> bytes, bool reliable = true);

  // Joins a random room, or makes one when none is open, and waits for the room.
  bool JoinOrCreate(int timeoutMs = 2000);

  // Unthreaded guests: services the connection for up to waitMs.
  void Pump(int waitMs = 0);

  // The first message in the inbox (oldest first) that matches, removed from it; waits up to
  // timeoutMs for one to arrive.
  std::optional<GuestMessage> WaitFor(const std::function<bool(const GuestMessage&)>& match, int timeoutMs);
  std::optional<GuestMessage> WaitForEvent(std::uint8_t code, int timeoutMs);
  std::optional<GuestMessage> WaitForOp(eng::rt::Op op, int timeoutMs);
  // Every event of this code that arrives within waitMs (for "exactly one" checks).
  std::vector<GuestMessage> CollectEvents(std::uint8_t code, int waitMs);
  // Takes everything in the inbox.
  std::vector<GuestMessage> Drain();

  bool connected() const { return connected_; }
  bool disconnected() const { return disconnected_; }
  eng::rt::DisconnectCause cause() const { return cause_; }
  int actor() const { return actor_; }
  const std::string& roomName() const { return roomName_; }
  int rttMs() const;

 private:
  void Run();
  void Service(int waitMs);
  void Queue(std::vector<std::uint8_t> bytes, bool reliable);
  void Deliver(GuestMessage m);

  bool threaded_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::thread thread_;
  bool stop_ = false;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<GuestMessage> inbox_;
  std::deque<std::pair<std::vector<std::uint8_t>, bool>> outbox_;
  bool kill_ = false, disconnect_ = false;
  bool connected_ = false, disconnected_ = false;
  eng::rt::DisconnectCause cause_ = eng::rt::DisconnectCause::None;
  int actor_ = 0;
  std::string roomName_;
};

}  // namespace srv

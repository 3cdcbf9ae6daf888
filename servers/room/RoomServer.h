#pragma once
// The realtime room service, run locally: the master (sign-in checked against the backend,
// the lobby and its player count), rooms of up to four with the "EndlessMode" plugin,
// networked objects and their streams, on ENet over UDP. It runs as its own program
// (main.cpp, "room_server") or inside the app and the tests on a free loopback port.
//
// One service thread owns ENet, the sessions and the rooms; sign-in checks run on a few
// worker threads (TokenChecker). Start() and Stop() are called from one outside thread; the
// counters may be read from any thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/RealtimeProtocol.h"
#include "servers/room/EndlessMode.h"
#include "servers/room/Room.h"
#include "servers/room/TokenChecker.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace srv {

struct RoomServerOptions {
  // "http://host:port/" of the backend whose GET "user/me" checks sign-ins.
  std::string backendUrl;
  // Replaces the backend call (token to account id); for protocol tests and benchmarks.
  TokenChecker::Check tokenCheck;
  int tokenWorkers = 4;
  double lobbySeconds = 1.0;   // the player count pushed to lobby clients this often
  // A vanished peer: ENet checks its own time-out only when a resend falls due, and resends
  // back off by doubling, so a (1000, 2000) ms time-out fires anywhere from 1.3 s to past 3 s
  // after the last word, and ENet pings an idle peer only after half a second of silence. The
  // service pings every `pingIntervalMs` and drops a peer it has heard nothing from (not even
  // an acknowledgement) for `silenceLimitMs`, checked every few milliseconds; ENet's own
  // time-out stays behind it. A room then reports a racer gone its seat's time-to-live later.
  std::uint32_t pingIntervalMs = 250;
  std::uint32_t silenceLimitMs = 1500;
  std::uint32_t timeoutMinimumMs = 1000;
  std::uint32_t timeoutMaximumMs = 2000;
  std::size_t maxPeers = 4095;  // ENet's own limit per host
  // The service thread's pass period: a relayed stream waits at most this long (each pass
  // sends what it queued before it sleeps).
  int servicePeriodMicroseconds = 2000;
  std::size_t maxMessageBytes = 256 * 1024;  // a bigger message from a client is refused
  int maxFaults = 5;            // protocol faults before a client is disconnected
  double operationsPerSecond = 100, operationsBurst = 200;
  double streamsPerSecond = 60, streamsBurst = 120;
  EndlessModeOptions endlessMode;
  // One line per refused message, sign-in failure, room made or dropped; never tokens.
  std::function<void(const std::string&)> log;
};

struct Session {
  enum class State { Connected, Checking, SignedIn };
  std::uint64_t id = 0;
  ENetPeer* peer = nullptr;
  State state = State::Connected;
  std::int32_t userId = 0;
  bool inLobby = false;
  Room* room = nullptr;
  int actor = 0;
  double operationTokens = 0, streamTokens = 0;
  RoomClock::time_point refilled{};
  int faults = 0;
  bool kicked = false;
};

class RoomServer : public PluginHost {
 public:
  explicit RoomServer(RoomServerOptions options = {});
  ~RoomServer() override;
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds and starts the service thread; port 0 picks a free one. Returns the bound port.
  // Throws std::runtime_error when already running or when the address cannot be bound.
  int Start(const std::string& host = "127.0.0.1", int port = 0);
  // Tells every client the server is going, then stops the thread. Safe to call twice.
  void Stop();

  bool running() const { return thread_.joinable(); }
  int port() const { return port_; }
  std::string address() const { return host_ + ":" + std::to_string(port_); }

  struct Counters {
    std::atomic<std::uint64_t> streamsIn{0};
    std::atomic<std::uint64_t> streamsRelayed{0};
    std::atomic<std::uint64_t> refused{0};
    std::atomic<std::uint64_t> signIns{0};
    std::atomic<std::uint64_t> joins{0};
    std::atomic<int> rooms{0};
    std::atomic<int> sessions{0};
  };
  const Counters& counters() const { return counters_; }
  // CPU time the service thread has used so far (seconds); for the benchmark.
  double serviceThreadCpuSeconds() const;

 private:
  void Loop();
  void OnConnect(ENetPeer* peer);
  void OnDisconnect(ENetPeer* peer);
  void OnReceive(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet);
  void Handle(Session& s, eng::rt::Op op, eng::rt::WireReader& r, RoomClock::time_point now);
  void HandleStream(Session& s, ENetPacket* packet);
  void SignIn(Session& s, eng::rt::WireReader& r);
  void FinishSignIns();
  void JoinRandom(Session& s, RoomClock::time_point now);
  void CreateRoom(Session& s, eng::rt::WireReader& r, RoomClock::time_point now);
  void Join(Session& s, Room& room, RoomClock::time_point now);
  void Rejoin(Session& s, const std::string& name);
  void LeaveRoom(Session& s, bool becomeInactive, RoomClock::time_point now);
  void MakeInactive(Room& room, Actor& actor, RoomClock::time_point now);
  void RemoveActor(Room& room, int number, RoomClock::time_point now);
  void Tick(RoomClock::time_point now);
  void DropSilentPeers();
  void PushPlayerCount();

  void Send(Session& s, const std::vector<std::uint8_t>& bytes, bool reliable = true);
  void Broadcast(Room& room, int except, const std::vector<std::uint8_t>& bytes);
  void Fault(Session& s, const std::string& why);
  void Disconnect(Session& s, eng::rt::DisconnectCause cause);
  std::string Who(const Session& s) const;
  bool Allow(Session& s, bool stream, RoomClock::time_point now);

  // PluginHost
  void SendEvent(Room& room, int actorNumber, std::uint8_t code, const eng::RealtimeValue& content) override;
  void Refuse(Room& room, int actorNumber, const std::string& why) override;
  void Log(const std::string& line) override;
  void DropRoom(Room& room) override;

  RoomServerOptions options_;
  std::unique_ptr<TokenChecker> tokens_;
  ENetHost* host_handle_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::string host_;
  int port_ = 0;

  std::unordered_map<std::uint64_t, std::unique_ptr<Session>> sessions_;
  std::uint64_t nextSession_ = 1;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::uint64_t nextRoom_ = 1;
  int signedIn_ = 0;
  RoomClock::time_point nextCount_{}, lastTick_{};
  std::vector<std::uint8_t> out_;  // reused for every message the service thread writes
  std::vector<TokenChecker::Result> results_;
  std::vector<ENetPeer*> silent_;  // reused by DropSilentPeers
  Counters counters_;
};

}  // namespace srv

#pragma once
// The game's client of the realtime room service. Nothing blocks and nothing runs on another
// thread: operations queue messages, and Service() -- called once a frame on the main thread
// by RealtimePump, whatever the time scale -- sends them, reads what arrived and calls the
// callback targets. One process-wide client (Default()), like the HTTP client.
//
// After Disconnect() the client reads as not connected at once; the old connection leaves a
// room, flushes and says goodbye in the background, and nothing of it reaches listeners
// again, even after a new Connect(). Networked objects are made from templates by name; each
// gets a NetworkView whose observed components stream at `sendRate` while in a room.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeProtocol.h"
#include "platform/net/RealtimeStream.h"
#include "platform/net/RealtimeValue.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace eng {

class NetworkView;

enum class ClientState {
  PeerCreated,         // never connected
  ConnectingToMaster,  // connecting and signing in
  ConnectedToMaster,
  JoinedLobby,
  Joining,
  Joined,
  Leaving,
  Disconnecting,
  Disconnected,
};
const char* ToString(ClientState state);

struct RoomOptions {
  int MaxPlayers = 4;
  bool IsVisible = true;
  int PlayerTtl = 0;  // ms a leaver's seat is kept
  std::vector<std::string> Plugins;
};

// Connection, lobby, matchmaking, room and event callbacks; override what you need.
class IRealtimeCallbacks {
 public:
  virtual ~IRealtimeCallbacks() = default;
  virtual void OnConnected() {}
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(rt::DisconnectCause cause) {}
  virtual void OnJoinedLobby() {}
  virtual void OnJoinRandomFailed(short returnCode, const std::string& message) {}
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  virtual void OnEvent(std::uint8_t eventCode, const RealtimeValue& content, int senderActorNr) {}
};

class RealtimeClient {
 public:
  // Setting: "host:port" of the room service.
  static inline std::string ServerAddress = "127.0.0.1:5055";

  static RealtimeClient& Default();
  RealtimeClient() = default;
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  // Authentication: the user id (decimal text) and the backend kit's access token.
  void SetAuthUserId(std::string userId) { authUserId_ = std::move(userId); }
  void SetAuthToken(std::string token) { authToken_ = std::move(token); }
  const std::string& authUserId() const { return authUserId_; }

  // Connects to ServerAddress and signs in. False (with a log line) when no connection can
  // be started; a refused sign-in ends in OnDisconnected.
  bool Connect();
  void Disconnect();
  bool ReconnectToMaster() { return Connect(); }
  // Connects again and takes back the seat of the last room, while the room keeps it.
  bool ReconnectAndRejoin();

  bool JoinLobby();
  int CountOfPlayersOnMaster() const { return playersOnMaster_; }
  // Outside a room this only updates the local cache, where key 253 sets the local user id;
  // inside a room the text keys are sent.
  void SetLocalPlayerProperties(const PropertyTable& properties);
  const PropertyTable& localPlayerProperties() const { return localProperties_; }
  int LocalUserId() const { return localUserId_; }

  bool JoinRandomRoom();
  bool CreateRoom(const RoomOptions& options);
  bool LeaveRoom(bool becomeInactive = true);
  bool RaiseEvent(std::uint8_t eventCode, const RealtimeValue& content, bool sendReliable);

  // A copy of the template, owned by this client and made on every client of the room; null
  // outside a room or for a missing template.
  GameObject* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation);

  // ENet's round trip in ms; 0 only while not connected.
  int GetPing() const;
  ClientState state() const { return state_; }
  bool IsConnected() const;
  bool IsConnectedAndReady() const;
  bool InRoom() const { return state_ == ClientState::Joined; }
  int LocalActorNr() const { return actorNr_; }
  const std::string& roomName() const { return roomName_; }
  // True while any connection of this client is open or still closing (for frame pacing).
  bool HasOpenConnection() const { return host_ != nullptr || !closing_.empty(); }

  // Several targets; a component target is dropped by itself once destroyed.
  template <class T>
  void AddCallbackTarget(T* target) {
    if constexpr (std::is_base_of_v<Component, T>) AddTarget(target, Ref<Component>(target), true);
    else AddTarget(target, Ref<Component>(), false);
  }
  void RemoveCallbackTarget(IRealtimeCallbacks* target);

  float sendRate = 20;  // stream messages per second of each owned view

  // Once a frame, on the main thread.
  void Service();

  // Called by NetworkView when its object goes.
  void ForgetView(NetworkView* view);

 private:
  struct Target {
    IRealtimeCallbacks* callbacks;
    Ref<Component> owner;
    bool component;
  };
  struct Closing {
    ENetHost* host;
    ENetPeer* peer;
    double deadline;
  };

  void AddTarget(IRealtimeCallbacks* t, Ref<Component> owner, bool component);
  template <class F>
  void Notify(F&& f);
  bool Send(const std::vector<std::uint8_t>& bytes, bool reliable);
  void Receive(const std::uint8_t* data, std::size_t size);
  void OnRoomJoined(std::string name, int actor);
  void MakeRemote(std::int32_t viewId, int owner, const std::string& prefab, const Vector3& pos, const Quaternion& rot);
  void ReadStream(rt::WireReader& r);
  void WriteStreams();
  void ClearViews();
  void Lost(rt::DisconnectCause cause);
  void ServiceClosing();
  double Now() const;

  std::string authUserId_, authToken_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::vector<Closing> closing_;
  ClientState state_ = ClientState::PeerCreated;
  bool rejoinAfterSignIn_ = false;
  bool disconnectPending_ = false;  // OnDisconnected after Disconnect(), told on the next Service
  int playersOnMaster_ = 0;
  PropertyTable localProperties_;
  int localUserId_ = 0;
  int actorNr_ = 0;
  std::string roomName_, lastRoomName_;
  std::int32_t nextView_ = 1;
  std::unordered_map<std::int32_t, Ref<NetworkView>> views_;
  std::vector<Ref<NetworkView>> ownViews_;
  std::vector<Target> targets_;
  std::vector<Target> snapshot_;
  double nextSend_ = 0;
  RealtimeStream stream_;
  std::vector<std::uint8_t> out_;
  bool enetReady_ = false;
};

// Services the process-wide realtime client once per frame, before Update, whatever the
// time scale.
class RealtimePump : public EngineSystem {
 public:
  void PreUpdate() override { RealtimeClient::Default().Service(); }
  // An open connection keeps the headless loop at wall-clock pace (the room answers in real time).
  bool somethingOpen() const override { return RealtimeClient::Default().HasOpenConnection(); }
  int order() const override { return -99; }
};

inline void EnsureRealtimePump() { Engine::current().System<RealtimePump>(); }

}  // namespace eng

/*
 * Runs one ENet connection to the room service as a state machine driven by Service(). Operations
 * check the state, build a message in the shared buffer out_ and queue it through Send();
 * Service() pulls in events, Receive() turns messages into state changes and callbacks, and owned
 * views are streamed at the end of the frame. State and tables are updated before listeners are
 * told, so a callback can start the next operation at once. Disconnect() hands the host to
 * closing_, while Lost() destroys it on the spot.
 */
#include "platform/net/RealtimeClient.h"

#include <enet/enet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>

#include "platform/net/NetworkView.h"

namespace eng {

using rt::DisconnectCause;
using rt::Op;
using rt::WireReader;
using rt::WireWriter;

namespace {

// Set on the host as ENet's packet size limit, 2,097,152 bytes.
constexpr std::size_t kPacketLimit = 2 * 1024 * 1024;
// Longest time in seconds that a closed connection may spend on its goodbye before its host is
// destroyed.
constexpr double kGoodbyeSeconds = 1.0;

// The result of the single initialisation is kept, so a failed one is not tried again and later
// calls return false as well.
bool EnsureEnet() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = enet_initialize() == 0; });
  return ok;
}

// The steady clock does not jump when the system time is changed, so goodbye deadlines hold.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The texts for the two master states are longer than their enumerator names, so the names can't
// stand in for them.
const char* ToString(ClientState state) {
  switch (state) {
    case ClientState::PeerCreated: return "PeerCreated";
    case ClientState::ConnectingToMaster: return "ConnectingToMasterServer";
    case ClientState::ConnectedToMaster: return "ConnectedToMasterServer";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
    case ClientState::Disconnected: return "Disconnected";
  }
  return "Unknown";
}

RealtimeClient& RealtimeClient::Default() {
  static RealtimeClient client;
  return client;
}

// Hosts still open or closing are destroyed without waiting for a goodbye.
RealtimeClient::~RealtimeClient() {
  if (host_) enet_host_destroy(host_);
  for (auto& c : closing_) enet_host_destroy(c.host);
}

double RealtimeClient::Now() const { return SteadySeconds(); }

// Adding the same target twice has no effect, so it gets each callback once. The component flag
// tells a plain target, whose owner is empty from the start, from a component whose owner has
// since been destroyed.
void RealtimeClient::AddTarget(IRealtimeCallbacks* t, Ref<Component> owner, bool component) {
  for (const auto& existing : targets_)
    if (existing.callbacks == t) return;
  targets_.push_back(Target{t, std::move(owner), component});
}

void RealtimeClient::RemoveCallbackTarget(IRealtimeCallbacks* target) {
  std::erase_if(targets_, [&](const Target& t) { return t.callbacks == target; });
}

// Works on a copy of the list because callbacks may change targets_ while it is being walked.
// Before each call the target is looked up again in the real list, so one removed by an earlier
// callback in the same round is skipped, and one added during the round is first called in the
// next.
template <class F>
void RealtimeClient::Notify(F&& f) {
  std::erase_if(targets_, [](const Target& t) { return t.component && !t.owner; });
  // A callback may add or remove targets: call the ones present now, while they live.
  std::vector<Target> now = targets_;
  for (const auto& t : now) {
    if (t.component && !t.owner) continue;
    if (std::none_of(targets_.begin(), targets_.end(), [&](const Target& x) { return x.callbacks == t.callbacks; }))
      continue;
    f(*t.callbacks);
  }
}

// Only starts the connection: true means that an attempt is under way or a host already exists.
// Sign-in follows in Service() once ENet reports the connect event.
bool RealtimeClient::Connect() {
  if (host_) return true;  // connecting or connected already
  if (!EnsureEnet()) {
    Debug::LogError("Realtime: ENet could not be initialised");
    return false;
  }
  const auto colon = ServerAddress.rfind(':');
  int port = 0;
  if (colon != std::string::npos) {
    const char* b = ServerAddress.data() + colon + 1;
    const char* e = ServerAddress.data() + ServerAddress.size();
    auto [p, ec] = std::from_chars(b, e, port);
    if (ec != std::errc() || p != e) port = 0;
  }
  ENetAddress address{};
  const std::string hostName = colon == std::string::npos ? ServerAddress : ServerAddress.substr(0, colon);
  if (port <= 0 || port > 65535 || enet_address_set_host(&address, hostName.c_str()) != 0) {
    Debug::LogError("Realtime: the server address '" + ServerAddress + "' is not host:port");
    return false;
  }
  address.port = static_cast<enet_uint16>(port);
  // No bound address and a single peer make this a client host; the two zeros leave bandwidth
  // unlimited.
  host_ = enet_host_create(nullptr, 1, rt::kChannelCount, 0, 0);
  if (!host_) {
    Debug::LogError("Realtime: no socket for the connection");
    return false;
  }
  host_->maximumPacketSize = kPacketLimit;
  peer_ = enet_host_connect(host_, &address, rt::kChannelCount, 0);
  if (!peer_) {
    // host_ must go back to null on failure, because a non-null host_ counts as connected and
    // would make the next Connect() return true without doing anything.
    enet_host_destroy(host_);
    host_ = nullptr;
    Debug::LogError("Realtime: could not start the connection");
    return false;
  }
  // About 1.5 s to notice a server that went away (ENet's defaults take over 5 s).
  enet_peer_timeout(peer_, 0, 1000, 2000);
  state_ = ClientState::ConnectingToMaster;
  disconnectPending_ = false;  // the old connection's end is never told after a new start
  rejoinAfterSignIn_ = false;
  playersOnMaster_ = 0;
  return true;
}

// Needs a closed connection and a room joined earlier. The flag is set after Connect() because
// Connect() clears it; the SignedIn message then triggers the rejoin.
bool RealtimeClient::ReconnectAndRejoin() {
  if (host_ || lastRoomName_.empty()) return false;
  if (!Connect()) return false;
  rejoinAfterSignIn_ = true;
  return true;
}

// The client is reset at once, but OnDisconnected waits for the next Service(), so listeners are
// not called from inside this method.
void RealtimeClient::Disconnect() {
  if (!host_) return;
  if (peer_ && state_ == ClientState::Joined) {
    out_.clear();
    // The 1 is the same flag LeaveRoom() sends for becomeInactive, and it has to be queued before
    // the disconnect request below.
    WireWriter(out_).op(Op::LeaveRoom).u8(1);
    Send(out_, true);
  }
  enet_host_flush(host_);
  // The "later" variant lets ENet deliver packets already queued, such as the leave message,
  // before it disconnects.
  if (peer_) enet_peer_disconnect_later(peer_, static_cast<enet_uint32>(DisconnectCause::ClientDisconnect));
  // The goodbye finishes in the background; nothing of this connection is heard again.
  closing_.push_back(Closing{host_, peer_, Now() + kGoodbyeSeconds});
  host_ = nullptr;
  peer_ = nullptr;
  state_ = ClientState::Disconnected;
  playersOnMaster_ = 0;
  disconnectPending_ = true;
  ClearViews();
}

// Queues one message, which must not be empty because its first byte is read as the operation.
// Until sign-in is answered only SignIn passes. True means queued, not delivered.
bool RealtimeClient::Send(const std::vector<std::uint8_t>& bytes, bool reliable) {
  if (!peer_ || (state_ == ClientState::ConnectingToMaster && bytes.front() != static_cast<std::uint8_t>(Op::SignIn)))
    return false;
  // ENet copies the bytes here, so out_ can be reused as soon as this returns.
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet owns the packet once the send succeeds; after a failure it still belongs to this method
  // and has to be destroyed here.
  if (enet_peer_send(peer_, reliable ? rt::kReliableChannel : rt::kStreamChannel, p) != 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

// The state stays as it is until LobbyJoined arrives, so a room can be asked for without waiting
// for the lobby.
bool RealtimeClient::JoinLobby() {
  if (!IsConnectedAndReady()) return false;
  out_.clear();
  WireWriter(out_).op(Op::JoinLobby);
  return Send(out_, true);
}

// Byte keys stay in the local cache and only text keys are sent. Text keys set outside a room are
// not lost, since OnRoomJoined() sends those in the cache.
void RealtimeClient::SetLocalPlayerProperties(const PropertyTable& properties) {
  PropertyTable texts;
  for (const auto& [key, value] : properties) {
    if (auto* b = std::get_if<std::uint8_t>(&key)) {
      if (*b == kUserIdPropertyKey)
        if (auto* id = std::get_if<std::int32_t>(&value)) localUserId_ = *id;
    } else {
      texts.emplace_back(key, value);
    }
    SetProperty(localProperties_, key, value);
  }
  if (InRoom() && !texts.empty()) {
    out_.clear();
    WireWriter(out_).op(Op::SetProperties).table(texts);
    Send(out_, true);
  }
}

// Moving to Joining makes IsConnectedAndReady() false, which blocks a second join or create until
// the server answers.
bool RealtimeClient::JoinRandomRoom() {
  if (!IsConnectedAndReady() || InRoom()) return false;
  out_.clear();
  WireWriter(out_).op(Op::JoinRandom);
  if (!Send(out_, true)) return false;
  state_ = ClientState::Joining;
  return true;
}

bool RealtimeClient::CreateRoom(const RoomOptions& options) {
  if (!IsConnectedAndReady() || InRoom()) return false;
  out_.clear();
  WireWriter w(out_);
  // The seat count travels in one byte, so it is clamped first: 300 is sent as 255 and -1 as 0.
  w.op(Op::CreateRoom).u8(static_cast<std::uint8_t>(std::clamp(options.MaxPlayers, 0, 255)));
  w.u8(options.IsVisible ? 1 : 0).i32(options.PlayerTtl).u8(static_cast<std::uint8_t>(options.Plugins.size()));
  for (const auto& p : options.Plugins) w.text(p);
  if (!Send(out_, true)) return false;
  state_ = ClientState::Joining;
  return true;
}

// The room's views and names are kept until RoomLeft arrives; only then are they cleared and
// OnLeftRoom called.
bool RealtimeClient::LeaveRoom(bool becomeInactive) {
  if (!InRoom()) return false;
  out_.clear();
  WireWriter(out_).op(Op::LeaveRoom).u8(becomeInactive ? 1 : 0);
  if (!Send(out_, true)) return false;
  state_ = ClientState::Leaving;
  return true;
}

bool RealtimeClient::RaiseEvent(std::uint8_t eventCode, const RealtimeValue& content, bool sendReliable) {
  if (!InRoom()) return false;
  out_.clear();
  WireWriter(out_).op(Op::RaiseEvent).u8(eventCode).value(content);
  // Events are few and small: an unreliable one goes the reliable way too, keeping their order.
  return Send(out_, true);
}

// Makes the local copy first and then tells the room, so the caller has the object without a round
// trip. It is entered in views_ for lookup by id and in ownViews_ for streaming.
GameObject* RealtimeClient::Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation) {
  if (!InRoom()) {
    Debug::LogError("Realtime: networked instantiation of '" + std::string(prefabName) + "' outside a room");
    return nullptr;
  }
  if (nextView_ >= rt::kViewsPerActor) {
    Debug::LogError("Realtime: no view id left for '" + std::string(prefabName) + "'");
    return nullptr;
  }
  PrefabRef prefab = Engine::current().FindPrefab(prefabName);
  if (!prefab) {
    Debug::LogError("Realtime: no template named '" + std::string(prefabName) + "'");
    return nullptr;
  }
  GameObject* go = eng::Instantiate(prefab, position, rotation);
  if (!go) return nullptr;
  NetworkView* view = go->GetComponent<NetworkView>();
  if (!view) view = go->AddComponent<NetworkView>();
  // The actor number keeps ids of different clients apart: with 1000 ids per actor, actor 3 gets
  // 3001, then 3002. Numbering starts at 1 on each join, and the check above stops it before it
  // runs into the next actor's range.
  view->viewID = actorNr_ * rt::kViewsPerActor + nextView_++;
  view->ownerActorNr = actorNr_;
  view->isMine = true;
  views_[view->viewID] = view;
  ownViews_.push_back(view);
  out_.clear();
  WireWriter(out_).op(Op::Instantiate).i32(view->viewID).text(prefabName).vec3(position).quat(rotation);
  Send(out_, true);
  return go;
}

int RealtimeClient::GetPing() const {
  if (!peer_ || state_ == ClientState::ConnectingToMaster || state_ == ClientState::PeerCreated) return 0;
  // A round trip of 0 ms is reported as 1, because 0 stands for not connected.
  return std::max(1, static_cast<int>(peer_->roundTripTime));
}

bool RealtimeClient::IsConnected() const { return host_ != nullptr; }

// Joined counts as ready too, which is why the join and create calls also test InRoom(). Joining
// and Leaving do not count.
bool RealtimeClient::IsConnectedAndReady() const {
  return host_ && (state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby ||
                   state_ == ClientState::Joined);
}

// Finishes old connections, reports a pending disconnect, handles incoming events, streams owned
// views and flushes, in that order. The host is checked after the disconnect callback because that
// callback may have connected again.
void RealtimeClient::Service() {
  ServiceClosing();
  if (disconnectPending_ && !host_) {
    // Cleared before the callbacks run, so the disconnect is told once.
    disconnectPending_ = false;
    Notify([](IRealtimeCallbacks& c) { c.OnDisconnected(DisconnectCause::ClientDisconnect); });
  }
  if (!host_) return;
  ENetHost* host = host_;
  ENetEvent ev;
  int r = enet_host_service(host, &ev, 0);
  while (r > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        // Streams are few and small; ENet's throttle would drop some whenever round trips vary.
        enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
        out_.clear();
        WireWriter(out_).op(Op::SignIn).u16(rt::kProtocolVersion).text(authUserId_).text(authToken_);
        Send(out_, true);
        Notify([](IRealtimeCallbacks& c) { c.OnConnected(); });
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        // A non-zero value is the reason given by the server. Zero means that the peer stopped
        // answering: ConnectFailed while still connecting or signing in, Timeout after that.
        Lost(ev.data ? static_cast<DisconnectCause>(ev.data)
                     : (state_ == ClientState::ConnectingToMaster && ev.data == 0 ? DisconnectCause::ConnectFailed
                                                                                  : DisconnectCause::Timeout));
        // Lost() has destroyed the host, so neither the loop nor the flush below may touch it.
        return;
      case ENET_EVENT_TYPE_RECEIVE:
        Receive(ev.packet->data, ev.packet->dataLength);
        // A received packet belongs to the receiver, and Receive() reads straight from its memory,
        // so it is freed only afterwards.
        enet_packet_destroy(ev.packet);
        break;
      default: break;
    }
    if (host_ != host) return;  // a callback disconnected
    // The first call did the socket work; this one only takes events already queued, so the loop
    // ends when they run out.
    r = enet_host_check_events(host, &ev);
  }
  if (InRoom() && !ownViews_.empty()) {
    const double now = Engine::current().unscaledTime();
    if (now >= nextSend_) {
      // The rate is held to at least 1, so a sendRate of 0 sends once a second instead of dividing
      // by zero; 20 gives 0.05 s. Counting from now rather than from the last due time means a
      // slow frame causes no burst afterwards.
      nextSend_ = now + 1.0 / std::max(1.0f, sendRate);
      WriteStreams();
    }
  }
  // Sends what this frame queued without waiting for the next Service().
  enet_host_flush(host);
}

// Handles one message. Read errors stick in the reader, so a case can read its fields in a row and
// test ok() once before using them. Unknown operations are ignored.
void RealtimeClient::Receive(const std::uint8_t* data, std::size_t size) {
  WireReader r(std::span<const std::uint8_t>(data, size));
  const Op op = static_cast<Op>(r.u8());
  switch (op) {
    case Op::SignedIn: {
      r.i32();
      state_ = ClientState::ConnectedToMaster;
      if (rejoinAfterSignIn_) {
        rejoinAfterSignIn_ = false;
        out_.clear();
        WireWriter(out_).op(Op::RejoinRoom).text(lastRoomName_);
        Send(out_, true);
        // Set before the callbacks, so a listener that asks for a room in OnConnectedToMaster is
        // refused while the rejoin is pending.
        state_ = ClientState::Joining;
      }
      Notify([](IRealtimeCallbacks& c) { c.OnConnectedToMaster(); });
      return;
    }
    case Op::LobbyJoined:
      // If a join was requested in the meantime the state is already Joining and must not be
      // pulled back.
      if (state_ == ClientState::ConnectedToMaster) state_ = ClientState::JoinedLobby;
      Notify([](IRealtimeCallbacks& c) { c.OnJoinedLobby(); });
      return;
    case Op::PlayerCount: {
      const std::int32_t n = r.i32();
      if (r.ok()) playersOnMaster_ = n;
      return;
    }
    case Op::JoinRandomFailed: {
      const std::int16_t code = r.i16();
      std::string message = r.text();
      // Back to a ready state before the callback, so that OnJoinRandomFailed can call
      // CreateRoom() directly.
      if (state_ == ClientState::Joining) state_ = ClientState::ConnectedToMaster;
      Notify([&](IRealtimeCallbacks& c) { c.OnJoinRandomFailed(code, message); });
      return;
    }
    case Op::RoomJoined: {
      std::string name = r.text();
      const std::int32_t actor = r.i32();
      if (r.ok()) OnRoomJoined(std::move(name), actor);
      return;
    }
    case Op::Event: {
      const std::uint8_t code = r.u8();
      const std::int32_t sender = r.i32();
      RealtimeValue content = r.value();
      if (!r.ok()) {
        Debug::LogError(std::string("Realtime: dropped a malformed event: ") + r.problem());
        return;
      }
      Notify([&](IRealtimeCallbacks& c) { c.OnEvent(code, content, sender); });
      return;
    }
    case Op::Instantiated: {
      const std::int32_t viewId = r.i32();
      const std::int32_t owner = r.i32();
      std::string prefab = r.text();
      const Vector3 pos = r.vec3();
      const Quaternion rot = r.quat();
      if (r.ok()) MakeRemote(viewId, owner, prefab, pos, rot);
      return;
    }
    case Op::Destroyed: {
      const std::int32_t viewId = r.i32();
      auto it = views_.find(viewId);
      if (it == views_.end()) return;
      if (NetworkView* v = it->second.get()) eng::Destroy(v->gameObject());
      views_.erase(it);
      return;
    }
    case Op::Stream:
      ReadStream(r);
      return;
    case Op::RoomLeft:
      // In any other state the message is ignored, so views are not cleared and OnLeftRoom is not
      // called.
      if (state_ == ClientState::Joined || state_ == ClientState::Leaving) {
        state_ = ClientState::ConnectedToMaster;
        ClearViews();
        Notify([](IRealtimeCallbacks& c) { c.OnLeftRoom(); });
      }
      return;
    default:
      return;
  }
}

// Resets the per-room counters, sends the cached text properties and then calls OnJoinedRoom, by
// which time Instantiate() already works.
void RealtimeClient::OnRoomJoined(std::string name, int actor) {
  state_ = ClientState::Joined;
  roomName_ = name;
  // Kept separately because ClearViews() empties roomName_, while ReconnectAndRejoin() still needs
  // the name.
  lastRoomName_ = std::move(name);
  actorNr_ = actor;
  nextView_ = 1;
  // Zero makes the first stream pass due right away.
  nextSend_ = 0;
  PropertyTable texts;
  for (const auto& [key, value] : localProperties_)
    if (std::holds_alternative<std::string>(key)) texts.emplace_back(key, value);
  if (!texts.empty()) {
    out_.clear();
    WireWriter(out_).op(Op::SetProperties).table(texts);
    Send(out_, true);
  }
  Notify([](IRealtimeCallbacks& c) { c.OnJoinedRoom(); });
}

void RealtimeClient::MakeRemote(std::int32_t viewId, int owner, const std::string& prefabName, const Vector3& pos,
                                const Quaternion& rot) {
  // A known id is skipped, so a repeated message makes no second object, nor does one naming an
  // object this client made itself.
  if (views_.count(viewId)) return;
  PrefabRef prefab = Engine::current().FindPrefab(prefabName);
  if (!prefab) {
    Debug::LogError("Realtime: no template named '" + prefabName + "' for a networked object");
    return;
  }
  GameObject* go = eng::Instantiate(prefab, pos, rot);
  if (!go) return;
  NetworkView* view = go->GetComponent<NetworkView>();
  if (!view) view = go->AddComponent<NetworkView>();
  view->viewID = viewId;
  view->ownerActorNr = owner;
  view->isMine = false;
  views_[viewId] = view;
}

// The whole message is decoded before any component sees it, so a truncated one changes nothing.
// Streams for unknown views, destroyed ones or the client's own are dropped.
void RealtimeClient::ReadStream(WireReader& r) {
  const std::int32_t viewId = r.i32();
  const std::uint8_t n = r.u8();
  auto& values = stream_.BeginRead();
  for (std::uint8_t i = 0; i < n && r.ok(); ++i) values.push_back(r.value());
  if (!r.ok()) return;
  auto it = views_.find(viewId);
  if (it == views_.end()) return;
  NetworkView* view = it->second.get();
  if (!view || view->isMine) return;
  NetworkMessageInfo info{view->ownerActorNr, Engine::current().unscaledTime(), view};
  view->Serialize(stream_, info);
}

void RealtimeClient::WriteStreams() {
  // Dead views are removed first because the loop below uses each pointer without a null test.
  std::erase_if(ownViews_, [](const Ref<NetworkView>& v) { return !v; });
  for (const auto& ref : ownViews_) {
    NetworkView* view = ref.get();
    if (!view->hasObserved()) continue;
    stream_.BeginWrite();
    NetworkMessageInfo info{actorNr_, Engine::current().unscaledTime(), view};
    view->Serialize(stream_, info);
    // Observers that wrote nothing cause no message.
    if (stream_.Count() == 0) continue;
    out_.clear();
    WireWriter w(out_);
    // The count is one byte, so at most 255 values go out: with 300 in the stream the header says
    // 255 and the loop writes just the first 255.
    w.op(Op::Stream).i32(view->viewID).u8(static_cast<std::uint8_t>(std::min<std::size_t>(stream_.Count(), 255)));
    std::size_t k = 0;
    for (const auto& v : stream_.values())
      if (k++ < 255) w.value(v);
    // Sent unreliably, since the next pass brings newer values anyway.
    Send(out_, false);
  }
}

void RealtimeClient::ClearViews() {
  // Remote copies go with the room; the local player's own objects stay with the scene.
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get(); v && !v->isMine) eng::Destroy(v->gameObject());
  views_.clear();
  ownViews_.clear();
  actorNr_ = 0;
  roomName_.clear();
}

// The entry is erased only if it holds this very view, so a view that was never registered can't
// remove another's entry. ownViews_ is pruned by WriteStreams().
void RealtimeClient::ForgetView(NetworkView* view) {
  auto it = views_.find(view->viewID);
  if (it != views_.end() && it->second.get() == view) views_.erase(it);
}

// Handles an end that did not come from Disconnect(). host_ is null before the callbacks run, so
// OnDisconnected may call Connect() or ReconnectAndRejoin() straight away.
void RealtimeClient::Lost(DisconnectCause cause) {
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  state_ = ClientState::Disconnected;
  playersOnMaster_ = 0;
  ClearViews();
  Notify([cause](IRealtimeCallbacks& c) { c.OnDisconnected(cause); });
}

// Gives each closing host a turn without blocking and destroys it once the disconnect is confirmed
// or its deadline has passed. Messages that still arrive are freed unread, so none reaches a
// listener.
void RealtimeClient::ServiceClosing() {
  const double now = Now();
  std::erase_if(closing_, [now](Closing& c) {
    ENetEvent ev;
    bool done = false;
    while (!done && enet_host_service(c.host, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) done = true;
    }
    if (done || now >= c.deadline) {
      enet_host_destroy(c.host);
      return true;
    }
    return false;
  });
}

}  // namespace eng

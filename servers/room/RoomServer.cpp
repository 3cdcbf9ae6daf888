/*
 * Runs a multiplayer room service over ENet on one background thread: it accepts connections,
 * checks their sign-ins, seats them in rooms and relays streams and instantiations between room
 * mates. Loop turns ENet events into OnConnect, OnReceive and OnDisconnect; OnReceive passes each
 * message it accepts to HandleStream or Handle, which answer through Send and Broadcast. Sessions,
 * rooms and the shared out_ buffer are used without locks, so code touching them has to stay on
 * that thread. A room that ends is only marked dropped and Tick erases it later, so a Room
 * reference outlives the handler that ended it.
 */
#include "servers/room/RoomServer.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace srv {

using eng::rt::DisconnectCause;
using eng::rt::Op;
using eng::rt::WireReader;
using eng::rt::WireWriter;

namespace {

// ENet keeps process-wide state; the first user sets it up, the last one takes it down.
std::mutex gEnetMutex;
int gEnetUsers = 0;

// The count and the ENet call sit under one lock, so a second server cannot go on before the first
// has finished initialising. A failed initialisation takes its count back, which lets a later
// attempt try again.
void AcquireEnet() {
  std::lock_guard lock(gEnetMutex);
  if (gEnetUsers++ == 0 && enet_initialize() != 0) {
    --gEnetUsers;
    throw std::runtime_error("ENet could not be initialised");
  }
}
void ReleaseEnet() {
  std::lock_guard lock(gEnetMutex);
  if (--gEnetUsers == 0) enet_deinitialize();
}

constexpr std::size_t kEnetPacketLimit = 2 * 1024 * 1024;  // what ENet itself reassembles
constexpr std::size_t kMaxViewsPerActor = 16;
constexpr std::size_t kMaxTemplateName = 64;
constexpr std::int16_t kNoMatchFound = 32760;
constexpr enet_uint32 kBusyBatch = 200;  // ENet takes at most 256 datagrams a pass

// Accepts only text that is a decimal 32-bit integer from end to end: "42" and "-5" parse, while
// "", " 42", "+42" and "42x" give nullopt. "3000000000" is refused too, as it exceeds 2147483647.
std::optional<std::int32_t> ParseUserId(const std::string& text) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

bool Finite(const eng::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const eng::Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// If AcquireEnet throws, the destructor does not run, so ReleaseEnet is not called for a count
// that was never taken.
RoomServer::RoomServer(RoomServerOptions options) : options_(std::move(options)) { AcquireEnet(); }

// Stop has to come first: the service thread still uses ENet while it winds down and destroys its
// host.
RoomServer::~RoomServer() {
  Stop();
  ReleaseEnet();
}

int RoomServer::Start(const std::string& host, int port) {
  if (running()) throw std::runtime_error("room server already running");
  ENetAddress address{};
  // A literal IP address is tried first, which avoids a name lookup; anything else goes through
  // the resolver.
  if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0)
    throw std::runtime_error("room server cannot resolve " + host);
  address.port = static_cast<enet_uint16>(port);
  // The two zeros leave incoming and outgoing bandwidth unlimited.
  host_handle_ = enet_host_create(&address, options_.maxPeers, eng::rt::kChannelCount, 0, 0);
  if (!host_handle_) throw std::runtime_error("room server cannot listen on " + host + ":" + std::to_string(port));
  host_handle_->maximumPacketSize = kEnetPacketLimit;
  // Thousands of peers fill ENet's 256 KiB socket buffers within a few milliseconds; a larger
  // one rides out a moment without the CPU (forced where allowed, else up to the system cap).
  for (int option : {SO_RCVBUF, SO_SNDBUF}) {
    const int bytes = 4 * 1024 * 1024;
    const int forced = option == SO_RCVBUF ? SO_RCVBUFFORCE : SO_SNDBUFFORCE;
    if (setsockopt(host_handle_->socket, SOL_SOCKET, forced, &bytes, sizeof bytes) != 0)
      setsockopt(host_handle_->socket, SOL_SOCKET, option, &bytes, sizeof bytes);
  }
  // With port 0 the system picks a free port, so the real one is read back from the socket and
  // returned.
  ENetAddress bound{};
  enet_socket_get_address(host_handle_->socket, &bound);
  host_ = host;
  port_ = bound.port;
  // Created before the thread starts, because FinishSignIns uses it from the first pass on.
  tokens_ = std::make_unique<TokenChecker>(options_.backendUrl, options_.tokenCheck, options_.tokenWorkers);
  stop_ = false;
  thread_ = std::thread([this] { Loop(); });
  pthread_setname_np(thread_.native_handle(), "room-service");  // to find it in top and perf
  return port_;
}

// Does nothing when no thread was started or it was already joined, so repeated calls are
// harmless. The token checker goes only after the join, since the loop collects from it until
// then.
void RoomServer::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  thread_.join();
  tokens_.reset();
}

// Reads the CPU clock of the service thread, which counts time spent running and not time asleep.
// Seconds and nanoseconds are joined into one number: 2 s and 500000000 ns give 2.5. Returns 0
// when there is no thread or its clock cannot be had.
double RoomServer::serviceThreadCpuSeconds() const {
  if (!thread_.joinable()) return 0;
  clockid_t id;
  if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &id) != 0) return 0;
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Each pass reads the network, finishes sign-ins, ticks the rooms when due, flushes and then
// sleeps for what is left of the period. Once stop_ is seen, the thread says goodbye to its peers
// and destroys the host itself, so Stop has only to join.
void RoomServer::Loop() {
  ENetEvent ev;
  nextCount_ = RoomClock::now();
  while (!stop_) {
    const auto started = RoomClock::now();
    // Remembered to tell how many datagrams this pass took in; the unsigned subtraction below
    // stays right when the counter wraps.
    const enet_uint32 receivedBefore = host_handle_->totalReceivedPackets;
    int r = enet_host_service(host_handle_, &ev, 0);
    while (r > 0) {
      switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: OnConnect(ev.peer); break;
        case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(ev.peer); break;
        case ENET_EVENT_TYPE_RECEIVE: OnReceive(ev.peer, ev.channelID, ev.packet); break;
        default: break;
      }
      // Takes the events already queued without touching the socket again, so a steady flow of
      // traffic cannot hold the loop here.
      r = enet_host_check_events(host_handle_, &ev);
    }
    FinishSignIns();
    const auto now = RoomClock::now();
    // Housekeeping runs at most once every 5 ms, however short the service period is or however
    // often busy passes repeat.
    if (now - lastTick_ >= std::chrono::milliseconds(5)) {
      lastTick_ = now;
      DropSilentPeers();
      Tick(now);
    }
    // What this pass queued (above all the relayed streams) leaves now rather than with the
    // next pass: a stream waits at most one period, and all that one peer got in a pass goes
    // out in one datagram.
    enet_host_flush(host_handle_);
    // Each ENet pass visits every peer, so passes are paced: with thousands of peers, one pass
    // per packet would cost more than the packets. A pass that found the socket full (ENet takes
    // at most 256 datagrams a pass) goes round again at once.
    if (host_handle_->totalReceivedPackets - receivedBefore < kBusyBatch) {
      // The period is measured from the start of the pass: with a period of 2000 microseconds and
      // 500 spent working, the thread sleeps about 1500.
      const auto next = started + std::chrono::microseconds(options_.servicePeriodMicroseconds);
      if (RoomClock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  // Tell everyone, give the notices a moment to leave, then let go of the socket.
  for (auto& [id, s] : sessions_)
    if (s->peer) enet_peer_disconnect(s->peer, static_cast<enet_uint32>(DisconnectCause::ServerShutdown));
  enet_host_flush(host_handle_);
  // The wait ends as soon as the last session has confirmed, or after 100 ms for peers that do not
  // answer. Sessions are erased directly here, without OnDisconnect, because rooms and seats are
  // about to be cleared as a whole.
  const auto until = RoomClock::now() + std::chrono::milliseconds(100);
  while (!sessions_.empty() && RoomClock::now() < until) {
    if (enet_host_service(host_handle_, &ev, 5) > 0) {
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
        auto* s = static_cast<Session*>(ev.peer->data);
        if (s) sessions_.erase(s->id);
        ev.peer->data = nullptr;
      } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(ev.packet);
      }
    }
  }
  sessions_.clear();
  rooms_.clear();
  signedIn_ = 0;
  counters_.rooms = 0;
  counters_.sessions = 0;
  enet_host_destroy(host_handle_);
  host_handle_ = nullptr;
}

// sessions_ owns the Session, while peer->data holds a plain pointer to it that later events use
// to find it. Whoever erases the session must therefore clear that pointer too. Both buckets start
// full, so a client may send its first burst at once.
void RoomServer::OnConnect(ENetPeer* peer) {
  auto s = std::make_unique<Session>();
  s->id = nextSession_++;
  s->peer = peer;
  s->refilled = RoomClock::now();
  s->operationTokens = options_.operationsBurst;
  s->streamTokens = options_.streamsBurst;
  peer->data = s.get();
  // The 0 keeps ENet's default retry limit; only the shortest and longest time-outs are set here.
  enet_peer_timeout(peer, 0, options_.timeoutMinimumMs, options_.timeoutMaximumMs);
  enet_peer_ping_interval(peer, options_.pingIntervalMs);
  // ENet would drop a share of the streams whenever round trips vary; a relay must not.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
  sessions_[s->id] = std::move(s);
  counters_.sessions = static_cast<int>(sessions_.size());
}

// Also called by DropSilentPeers, for which ENet raises no event. The seat is settled before the
// session is erased, since the actor holds a pointer to the session: MakeInactive clears it, and
// RemoveActor discards the actor altogether.
void RoomServer::OnDisconnect(ENetPeer* peer) {
  auto* s = static_cast<Session*>(peer->data);
  peer->data = nullptr;
  if (!s) return;
  const auto now = RoomClock::now();
  if (s->room) {
    Room& room = *s->room;
    if (Actor* a = room.FindActor(s->actor)) {
      if (room.playerTtlMs > 0) MakeInactive(room, *a, now);
      else RemoveActor(room, s->actor, now);
    }
    s->room = nullptr;
  }
  // The state stays SignedIn even for a kicked session, so each increment in FinishSignIns is
  // matched by one decrement here.
  if (s->state == Session::State::SignedIn) --signedIn_;
  sessions_.erase(s->id);
  counters_.sessions = static_cast<int>(sessions_.size());
}

// A token bucket for each kind of message: tokens grow with the time passed, up to the burst size,
// and a message costs one. At 10 per second, half a second of silence adds 5.
bool RoomServer::Allow(Session& s, bool stream, RoomClock::time_point now) {
  const double dt = std::chrono::duration<double>(now - s.refilled).count();
  s.refilled = now;
  // Both buckets are refilled on every call because they share one timestamp; filling only the one
  // in use would lose the other's elapsed time.
  s.operationTokens = std::min(options_.operationsBurst, s.operationTokens + dt * options_.operationsPerSecond);
  s.streamTokens = std::min(options_.streamsBurst, s.streamTokens + dt * options_.streamsPerSecond);
  double& bucket = stream ? s.streamTokens : s.operationTokens;
  if (bucket < 1) return false;
  bucket -= 1;
  return true;
}

// Owns the packet and must destroy it on every path, except for a stream, where HandleStream takes
// it over.
void RoomServer::OnReceive(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet) {
  auto* s = static_cast<Session*>(peer->data);
  // A kicked session may still deliver messages until ENet has finished the disconnect; they are
  // thrown away.
  if (!s || s->kicked) {
    enet_packet_destroy(packet);
    return;
  }
  const auto now = RoomClock::now();
  if (packet->dataLength > options_.maxMessageBytes) {
    Fault(*s, "a message of " + std::to_string(packet->dataLength) + " bytes (limit " +
                  std::to_string(options_.maxMessageBytes) + ")");
    enet_packet_destroy(packet);
    return;
  }
  // Has to precede the read of data[0], and it also keeps dataLength - 1 from wrapping around to a
  // huge size.
  if (packet->dataLength == 0) {
    Fault(*s, "an empty message");
    enet_packet_destroy(packet);
    return;
  }
  const Op op = static_cast<Op>(packet->data[0]);
  if (op == Op::Stream) {
    HandleStream(*s, packet);  // takes the packet
    return;
  }
  if (!Allow(*s, false, now)) {
    Fault(*s, "an operation over the rate limit");
    enet_packet_destroy(packet);
    return;
  }
  WireReader r(std::span<const std::uint8_t>(packet->data + 1, packet->dataLength - 1));
  Handle(*s, op, r, now);
  enet_packet_destroy(packet);
}

// Carries out everything but streams. Message contents are read and checked before they change a
// session or room, so a malformed message costs a fault and leaves no half-applied state.
void RoomServer::Handle(Session& s, Op op, WireReader& r, RoomClock::time_point now) {
  if (op != Op::SignIn && s.state != Session::State::SignedIn) {
    Fault(s, "operation " + std::to_string(static_cast<int>(op)) + " before sign-in");
    return;
  }
  switch (op) {
    case Op::SignIn:
      SignIn(s, r);
      return;
    case Op::JoinLobby:
      s.inLobby = true;
      out_.clear();
      WireWriter(out_).op(Op::LobbyJoined);
      Send(s, out_);
      WireWriter(out_).op(Op::PlayerCount).i32(signedIn_);
      Send(s, out_);
      return;
    case Op::JoinRandom:
      if (s.room) return Fault(s, "a random join while in a room");
      JoinRandom(s, now);
      return;
    case Op::CreateRoom:
      if (s.room) return Fault(s, "a room creation while in a room");
      CreateRoom(s, r, now);
      return;
    case Op::SetProperties: {
      // Read before the room check, so a malformed table counts as a fault outside a room as well.
      eng::PropertyTable table = r.table();
      if (!r.ok() || !r.atEnd()) return Fault(s, std::string("a property set: ") + (r.ok() ? "trailing bytes" : r.problem()));
      if (!s.room) return;  // outside a room the properties are the client's own
      Actor* a = s.room->FindActor(s.actor);
      if (!a) return;
      // Only properties with text keys are kept; the others are dropped without a fault.
      eng::PropertyTable texts;
      for (auto& [k, v] : table)
        if (std::holds_alternative<std::string>(k)) texts.emplace_back(std::move(k), std::move(v));
      // The plugin may veto the change by returning false, in which case none of the properties is
      // stored.
      if (s.room->plugin && !s.room->plugin->OnSetProperties(*s.room, *a, texts)) return;
      for (auto& [k, v] : texts) eng::SetProperty(a->properties, std::move(k), std::move(v));
      a->propertiesArrived = true;
      if (s.room->plugin) s.room->plugin->OnPropertiesChanged(*s.room, *a);
      return;
    }
    case Op::RaiseEvent: {
      const std::uint8_t code = r.u8();
      eng::RealtimeValue content = r.value();
      if (!r.ok() || !r.atEnd()) return Fault(s, std::string("an event: ") + (r.ok() ? "trailing bytes" : r.problem()));
      if (!s.room) {
        Log("room: dropped event " + std::to_string(code) + " from " + Who(s) + " outside a room");
        return;
      }
      Actor* a = s.room->FindActor(s.actor);
      // Clients' events go to the plugin only; they are never relayed to other clients.
      if (a && s.room->plugin) s.room->plugin->OnEvent(*s.room, *a, code, content, now);
      return;
    }
    case Op::Instantiate: {
      CachedInstantiation c;
      c.viewId = r.i32();
      c.prefab = r.text();
      c.position = r.vec3();
      c.rotation = r.quat();
      if (!r.ok() || !r.atEnd()) return Fault(s, std::string("an instantiation: ") + (r.ok() ? "trailing bytes" : r.problem()));
      if (!s.room) return Fault(s, "an instantiation outside a room");
      Room& room = *s.room;
      Actor* a = room.FindActor(s.actor);
      if (!a) return;
      // A view id must fall in the sender's own number range, must not be a multiple of
      // kViewsPerActor and must not be in use. This keeps one player from claiming or replacing
      // another's view.
      if (eng::rt::ViewOwner(c.viewId) != s.actor || c.viewId % eng::rt::kViewsPerActor == 0 || room.viewOwners.count(c.viewId))
        return Fault(s, "an instantiation with view id " + std::to_string(c.viewId) + " that is not its own to take");
      if (c.prefab.empty() || c.prefab.size() > kMaxTemplateName || !Finite(c.position) || !Finite(c.rotation))
        return Fault(s, "an instantiation with a bad template name or pose");
      if (a->views.size() >= kMaxViewsPerActor) return Fault(s, "an instantiation past the limit of views");
      c.owner = s.actor;
      // A view is recorded in three places: the actor's views, viewOwners, which HandleStream
      // checks, and the cache, which is replayed to those who join later. RemoveActor undoes all
      // three.
      a->views.push_back(c.viewId);
      room.viewOwners[c.viewId] = s.actor;
      out_.clear();
      WireWriter(out_).op(Op::Instantiated).i32(c.viewId).i32(c.owner).text(c.prefab).vec3(c.position).quat(c.rotation);
      Broadcast(room, s.actor, out_);
      // Comes last because it moves the record, which the broadcast above still reads.
      room.cache.push_back(std::move(c));
      return;
    }
    case Op::LeaveRoom: {
      const bool inactive = r.u8() != 0;
      if (!r.ok()) return Fault(s, std::string("a leave: ") + r.problem());
      LeaveRoom(s, inactive, now);
      return;
    }
    case Op::RejoinRoom: {
      std::string name = r.text();
      if (!r.ok()) return Fault(s, std::string("a rejoin: ") + r.problem());
      if (s.room) return Fault(s, "a rejoin while in a room");
      Rejoin(s, name);
      return;
    }
    default:
      Fault(s, "unknown operation " + std::to_string(static_cast<int>(op)));
      return;
  }
}

// Checks a stream completely before passing the same packet on to the room mates. It owns the
// packet: refuse destroys it, and otherwise ENet frees it after the last send.
void RoomServer::HandleStream(Session& s, ENetPacket* packet) {
  const auto now = RoomClock::now();
  counters_.streamsIn.fetch_add(1, std::memory_order_relaxed);
  auto refuse = [&](const std::string& why) {
    Fault(s, why);
    enet_packet_destroy(packet);
  };
  if (!Allow(s, true, now)) return refuse("a stream over the rate limit");
  if (!s.room) return refuse("a stream outside a room");
  WireReader r(std::span<const std::uint8_t>(packet->data + 1, packet->dataLength - 1));
  const std::int32_t viewId = r.i32();
  const std::uint8_t n = r.u8();
  Room& room = *s.room;
  // The owner is looked up even if the read failed; the failure is tested first in the condition
  // below, so the meaningless id decides nothing.
  auto owner = room.viewOwners.find(viewId);
  if (!r.ok() || owner == room.viewOwners.end() || owner->second != s.actor)
    return refuse(r.ok() ? "a stream of view " + std::to_string(viewId) + " it does not own" : "a truncated stream");
  Actor* a = room.FindActor(s.actor);
  bool firstVector = true;
  for (std::uint8_t i = 0; i < n; ++i) {
    eng::RealtimeValue v = r.value();
    if (!r.ok()) return refuse(std::string("a stream: ") + r.problem());
    // Values go to other clients unchanged, so an infinity or NaN is stopped here.
    if (!eng::rt::IsFinite(v)) return refuse("a stream value that is not a finite number");
    // The actor's position is the first Vector3 in a stream of its first view; later vectors and
    // its other views do not move it. firstZ keeps the z of the first position ever received.
    if (firstVector && a && !a->views.empty() && a->views.front() == viewId) {
      if (auto* pos = std::get_if<eng::Vector3>(&v)) {
        if (!a->hasPosition) a->firstZ = pos->z;
        a->hasPosition = true;
        a->position = *pos;
        firstVector = false;
      }
    }
  }
  if (!r.atEnd()) return refuse("a stream with trailing bytes");
  // Relayed as it came: one packet, shared by every room mate.
  int sent = 0;
  for (auto& [nr, mate] : room.actors) {
    if (nr == s.actor || !mate.session || !mate.session->peer) continue;
    if (enet_peer_send(mate.session->peer, eng::rt::kStreamChannel, packet) == 0) ++sent;
  }
  counters_.streamsRelayed.fetch_add(static_cast<std::uint64_t>(sent), std::memory_order_relaxed);
  // Each successful send adds a reference and ENet frees the packet when the last is gone. With
  // none, as when the sender is alone in the room, it is still ours to destroy.
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Only starts the sign-in: the token is checked elsewhere and FinishSignIns completes the work in
// a later pass. Until then the session is Checking, and any other operation from it is a fault.
void RoomServer::SignIn(Session& s, WireReader& r) {
  const std::uint16_t version = r.u16();
  // Tested before the rest is read, since another protocol version may lay out what follows
  // differently. A message too short to hold a version falls through to the fault below.
  if (r.ok() && version != eng::rt::kProtocolVersion) {
    Log("room: refused " + Who(s) + ": protocol version " + std::to_string(version) + ", this server speaks " +
        std::to_string(eng::rt::kProtocolVersion));
    Disconnect(s, DisconnectCause::ProtocolMismatch);
    return;
  }
  std::string userId = r.text();
  std::string token = r.text();
  if (!r.ok() || !r.atEnd()) return Fault(s, std::string("a sign-in: ") + (r.ok() ? "trailing bytes" : r.problem()));
  if (s.state != Session::State::Connected) return Fault(s, "a second sign-in");
  auto id = ParseUserId(userId);
  if (!id) {
    Log("room: refused " + Who(s) + ": user id is not a number");
    Disconnect(s, DisconnectCause::AuthenticationFailed);
    return;
  }
  s.userId = *id;
  s.state = Session::State::Checking;
  // The session id serves as the ticket. Ids count upwards and are not tied to the peer slot, so a
  // late answer cannot be credited to a newer connection on the same slot.
  tokens_->Submit(s.id, std::move(token));
}

void RoomServer::FinishSignIns() {
  tokens_->Collect(results_);
  for (const auto& result : results_) {
    auto it = sessions_.find(result.ticket);
    if (it == sessions_.end()) continue;  // gone while its token was checked
    Session& s = *it->second;
    if (s.state != Session::State::Checking) continue;
    // A missing account means no valid answer, and a different one means the token belongs to
    // someone else; both end the connection.
    if (!result.accountId || *result.accountId != s.userId) {
      // One line, and never the token itself.
      Log("room: refused sign-in of " + Who(s) + ": the access token does not belong to that user");
      counters_.refused.fetch_add(1, std::memory_order_relaxed);
      Disconnect(s, DisconnectCause::AuthenticationFailed);
      continue;
    }
    s.state = Session::State::SignedIn;
    ++signedIn_;
    counters_.signIns.fetch_add(1, std::memory_order_relaxed);
    out_.clear();
    WireWriter(out_).op(Op::SignedIn).i32(s.userId);
    Send(s, out_);
  }
}

// Takes the first room that fits, and tells the client when there is none; it does not create one.
void RoomServer::JoinRandom(Session& s, RoomClock::time_point now) {
  for (auto& [name, room] : rooms_) {
    if (room->dropped || !room->open || !room->visible) continue;
    // Inactive actors count as well, because their seats are being kept: two players present and
    // two expected back fill a room of four.
    if (static_cast<int>(room->actors.size()) >= room->maxPlayers) continue;
    if (std::find(room->plugins.begin(), room->plugins.end(), EndlessMode::kName) == room->plugins.end()) continue;
    Join(s, *room, now);
    return;
  }
  out_.clear();
  WireWriter(out_).op(Op::JoinRandomFailed).i16(kNoMatchFound).text("No match found");
  Send(s, out_);
}

void RoomServer::CreateRoom(Session& s, WireReader& r, RoomClock::time_point now) {
  auto room = std::make_unique<Room>();
  room->maxPlayers = r.u8();
  room->visible = r.u8() != 0;
  room->playerTtlMs = r.i32();
  const std::uint8_t n = r.u8();
  // Stops at the first failed read, so a false count in a short message does not add a string of
  // empty names.
  for (std::uint8_t i = 0; i < n && r.ok(); ++i) room->plugins.push_back(r.text());
  if (!r.ok() || !r.atEnd()) return Fault(s, std::string("a room creation: ") + (r.ok() ? "trailing bytes" : r.problem()));
  if (room->maxPlayers < 1 || room->maxPlayers > 4 || room->playerTtlMs < 0 || room->playerTtlMs > 60000)
    return Fault(s, "a room creation with options out of range");
  // An empty list is allowed and gives a room without a plugin, which JoinRandom passes over.
  for (const auto& p : room->plugins)
    if (p != EndlessMode::kName) return Fault(s, "a room creation naming an unknown plugin");
  room->name = "room-" + std::to_string(nextRoom_++);
  if (!room->plugins.empty()) {
    EndlessModeOptions plugin = options_.endlessMode;
    // Gives each room its own seed. nextRoom_ has already moved on: "room-7" gets the base seed
    // plus 8.
    plugin.seed = options_.endlessMode.seed + static_cast<std::uint32_t>(nextRoom_);
    room->plugin = std::make_unique<EndlessMode>(*this, plugin);
  }
  // Taken before the pointer is moved into the map; the Room itself stays where it is, so the
  // reference remains good.
  Room& made = *room;
  rooms_[made.name] = std::move(room);
  counters_.rooms = static_cast<int>(rooms_.size());
  if (made.plugin) made.plugin->OnCreated(made, now);
  Join(s, made, now);
}

// Gives the session a new seat; the caller has made sure it is in no room. The client hears of the
// room first, then of the views already in it, and the plugin runs last, so anything it sends
// arrives after them.
void RoomServer::Join(Session& s, Room& room, RoomClock::time_point now) {
  Actor a;
  a.number = room.nextActor++;
  a.userId = s.userId;
  a.session = &s;
  s.room = &room;
  s.actor = a.number;
  s.inLobby = false;
  room.actors[a.number] = std::move(a);
  counters_.joins.fetch_add(1, std::memory_order_relaxed);
  out_.clear();
  WireWriter(out_).op(Op::RoomJoined).text(room.name).i32(s.actor);
  Send(s, out_);
  for (const auto& c : room.cache) {
    WireWriter(out_).op(Op::Instantiated).i32(c.viewId).i32(c.owner).text(c.prefab).vec3(c.position).quat(c.rotation);
    Send(s, out_);
  }
  if (room.plugin) room.plugin->OnJoined(room, room.actors[s.actor], now);
}

// Returns a user to the inactive seat kept under the same user id, with the same actor number. An
// active seat is not taken over, so a second connection of that user cannot push out the first.
void RoomServer::Rejoin(Session& s, const std::string& name) {
  auto it = rooms_.find(name);
  Actor* seat = nullptr;
  if (it != rooms_.end() && !it->second->dropped)
    for (auto& [nr, a] : it->second->actors)
      if (!a.active() && a.userId == s.userId) seat = &a;
  if (!seat) {
    out_.clear();
    WireWriter(out_).op(Op::JoinRandomFailed).i16(kNoMatchFound).text("No seat kept in that room");
    Send(s, out_);
    return;
  }
  Room& room = *it->second;
  seat->session = &s;
  s.room = &room;
  s.actor = seat->number;
  s.inLobby = false;
  out_.clear();
  WireWriter(out_).op(Op::RoomJoined).text(room.name).i32(s.actor);
  Send(s, out_);
  for (const auto& c : room.cache) {
    // The returning client is not sent its own views; they stayed registered while it was away, so
    // it can go on streaming them.
    if (c.owner == s.actor) continue;
    WireWriter(out_).op(Op::Instantiated).i32(c.viewId).i32(c.owner).text(c.prefab).vec3(c.position).quat(c.rotation);
    Send(s, out_);
  }
  if (room.plugin) room.plugin->OnRejoined(room, *seat, RoomClock::now());
}

// Answers RoomLeft even when the session was in no room. A seat is kept only if the client asks
// for it and the room has a time-to-live above 0.
void RoomServer::LeaveRoom(Session& s, bool becomeInactive, RoomClock::time_point now) {
  if (s.room) {
    Room& room = *s.room;
    // Cleared here because MakeInactive detaches only the actor's side of the link. s.actor keeps
    // its value until the seat has been found.
    s.room = nullptr;
    if (Actor* a = room.FindActor(s.actor)) {
      if (becomeInactive && room.playerTtlMs > 0) MakeInactive(room, *a, now);
      else RemoveActor(room, s.actor, now);
    }
  }
  s.actor = 0;
  out_.clear();
  WireWriter(out_).op(Op::RoomLeft);
  Send(s, out_);
}

// Keeps the actor, its views and their cached instantiations, so room mates still see them. Tick
// removes the seat once the room's time-to-live has passed.
void RoomServer::MakeInactive(Room& room, Actor& actor, RoomClock::time_point now) {
  actor.session = nullptr;
  actor.inactiveSince = now;
  if (room.plugin) room.plugin->OnInactive(room, actor, now);
}

void RoomServer::RemoveActor(Room& room, int number, RoomClock::time_point now) {
  auto it = room.actors.find(number);
  if (it == room.actors.end()) return;
  // Moved out before the erase so that its views and session can still be read and the plugin can
  // be shown who left. References to the actor held by a caller are dead from here on.
  Actor gone = std::move(it->second);
  room.actors.erase(it);
  if (gone.session) {
    gone.session->room = nullptr;
    gone.session->actor = 0;
  }
  for (std::int32_t view : gone.views) {
    room.viewOwners.erase(view);
    out_.clear();
    WireWriter(out_).op(Op::Destroyed).i32(view);
    // 0 excludes nobody. The leaver is already out of room.actors, so only those who remain are
    // told.
    Broadcast(room, 0, out_);
  }
  std::erase_if(room.cache, [&](const CachedInstantiation& c) { return c.owner == number; });
  if (room.plugin) room.plugin->OnRemoved(room, gone, now);
  // The room is not erased here, since callers and the plugin may still be using it.
  if (room.actors.empty()) room.dropped = true;
}

// Collects the peers first and drops them afterwards, because OnDisconnect erases from sessions_
// and would upset the loop over it.
void RoomServer::DropSilentPeers() {
  // A live peer answers every ping, so a silence this long means it is gone: it leaves as on
  // ENet's own time-out, and its seat is kept for the room's time-to-live as usual.
  silent_.clear();
  const enet_uint32 serviceTime = host_handle_->serviceTime;
  for (auto& [id, s] : sessions_) {
    ENetPeer* peer = s->peer;
    if (peer && peer->state == ENET_PEER_STATE_CONNECTED &&
        ENET_TIME_DIFFERENCE(serviceTime, peer->lastReceiveTime) >= options_.silenceLimitMs)
      silent_.push_back(peer);
  }
  for (ENetPeer* peer : silent_) {
    Log("peer silent for " + std::to_string(options_.silenceLimitMs) + " ms: dropped");
    // enet_peer_reset sends no notice and raises no event, so the session has to be ended by hand.
    OnDisconnect(peer);
    enet_peer_reset(peer);
  }
}

void RoomServer::Tick(RoomClock::time_point now) {
  for (auto& [name, room] : rooms_) {
    if (room->dropped) continue;
    // Numbers are gathered first because RemoveActor erases from the map being walked.
    std::vector<int> expired;
    for (auto& [nr, a] : room->actors)
      if (!a.active() && now - a.inactiveSince >= std::chrono::milliseconds(room->playerTtlMs)) expired.push_back(nr);
    for (int nr : expired) RemoveActor(*room, nr, now);
    if (!room->dropped && room->plugin) room->plugin->Tick(*room, now);
  }
  // The one place where rooms are erased while the service runs, after handlers and plugins are
  // done with them. Sessions still seated lose their room pointer first, or it would dangle, and
  // are told that they have left.
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    Room& room = *it->second;
    if (!room.dropped) {
      ++it;
      continue;
    }
    for (auto& [nr, a] : room.actors)
      if (a.session) {
        a.session->room = nullptr;
        a.session->actor = 0;
        out_.clear();
        WireWriter(out_).op(Op::RoomLeft);
        Send(*a.session, out_);
      }
    Log("room: " + room.name + " ended");
    it = rooms_.erase(it);
  }
  counters_.rooms = static_cast<int>(rooms_.size());
  if (now >= nextCount_) {
    nextCount_ = now + std::chrono::duration_cast<RoomClock::duration>(std::chrono::duration<double>(options_.lobbySeconds));
    PushPlayerCount();
  }
}

void RoomServer::PushPlayerCount() {
  out_.clear();
  WireWriter(out_).op(Op::PlayerCount).i32(signedIn_);
  ENetPacket* packet = nullptr;
  for (auto& [id, s] : sessions_) {
    if (!s->inLobby || !s->peer || s->kicked) continue;
    // Made only when someone is in the lobby, then shared by all recipients.
    if (!packet) packet = enet_packet_create(out_.data(), out_.size(), ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(s->peer, eng::rt::kReliableChannel, packet);
  }
  if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

// ENet copies the bytes into the packet, so the caller may reuse its buffer at once. If the send
// fails, ENet has not taken the packet and it must be destroyed here.
void RoomServer::Send(Session& s, const std::vector<std::uint8_t>& bytes, bool reliable) {
  if (!s.peer || s.kicked) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(s.peer, reliable ? eng::rt::kReliableChannel : eng::rt::kStreamChannel, packet) != 0)
    enet_packet_destroy(packet);
}

// Sends one reference-counted packet to the connected actors except one. Failed sends need no
// handling of their own: if none succeeded, the count is still 0 and the packet is destroyed at
// the end.
void RoomServer::Broadcast(Room& room, int except, const std::vector<std::uint8_t>& bytes) {
  ENetPacket* packet = nullptr;
  for (auto& [nr, a] : room.actors) {
    if (nr == except || !a.session || !a.session->peer || a.session->kicked) continue;
    if (!packet) packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(a.session->peer, eng::rt::kReliableChannel, packet);
  }
  if (packet && packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Actor number 0 addresses the whole room. The 0 written into the message is the sender, marking
// an event that comes from no player. An actor without a session misses the event; nothing is
// stored for its return.
void RoomServer::SendEvent(Room& room, int actorNumber, std::uint8_t code, const eng::RealtimeValue& content) {
  std::vector<std::uint8_t> bytes;  // plugins may send from inside another message's handling
  WireWriter(bytes).op(Op::Event).u8(code).i32(0).value(content);
  if (actorNumber == 0) {
    Broadcast(room, 0, bytes);
    return;
  }
  Actor* a = room.FindActor(actorNumber);
  if (a && a->session) Send(*a->session, bytes);
}

void RoomServer::Refuse(Room& room, int actorNumber, const std::string& why) {
  Actor* a = room.FindActor(actorNumber);
  if (a && a->session) Fault(*a->session, why);
  else Log("room: dropped " + why + " in " + room.name);
}

void RoomServer::DropRoom(Room& room) { room.dropped = true; }

// Counts a refusal and, at maxFaults, ends the connection: with a limit of 3, the third fault does
// it. Faults are not forgiven over time. The session object survives the call, so handlers may
// still use it.
void RoomServer::Fault(Session& s, const std::string& why) {
  counters_.refused.fetch_add(1, std::memory_order_relaxed);
  if (s.kicked) return;
  Log("room: dropped " + why + " from " + Who(s));
  if (++s.faults >= options_.maxFaults) {
    Log("room: disconnecting " + Who(s) + " after " + std::to_string(s.faults) + " faults");
    Disconnect(s, DisconnectCause::Misbehaved);
  }
}

// Only marks and notifies: the session and its seat stay until ENet reports the disconnect and
// OnDisconnect cleans up. The first cause stands, as later calls return early.
void RoomServer::Disconnect(Session& s, DisconnectCause cause) {
  if (s.kicked || !s.peer) return;
  s.kicked = true;
  // Later: what was queued for it (a refusal's cause) still goes out first.
  enet_peer_disconnect_later(s.peer, static_cast<enet_uint32>(cause));
}

// Before sign-in the user id is only a claim, so the connection number is used in its place.
std::string RoomServer::Who(const Session& s) const {
  std::string who = s.state == Session::State::SignedIn ? "user " + std::to_string(s.userId)
                                                        : "connection " + std::to_string(s.id);
  if (s.room) who += " in " + s.room->name;
  return who;
}

void RoomServer::Log(const std::string& line) {
  if (options_.log) options_.log(line);
}

}  // namespace srv

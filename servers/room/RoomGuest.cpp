/*
 * Acts as a client of the room server over ENet. The sending calls only encode bytes into outbox_;
 * Service, run by the worker thread or by the caller through Pump, passes them to ENet and turns
 * arriving packets into messages in inbox_, where WaitFor and Drain pick them up. Caller and
 * worker meet in these two queues and a few flags, and mutex_ isn't held while ENet waits on the
 * network. Connect has to come first, as it creates the host that Service works on.
 */
#include "servers/room/RoomGuest.h"

#include <enet/enet.h>

#include <stdexcept>

namespace srv {

using eng::rt::Op;
using eng::rt::WireReader;
using eng::rt::WireWriter;
using Clock = std::chrono::steady_clock;

namespace {
std::mutex gInitMutex;
bool gInitialised = false;
// The lock lets guests be built on several threads while ENet is set up once. If that fails, the
// flag stays false and the next guest tries again.
void EnsureEnet() {
  std::lock_guard lock(gInitMutex);
  if (!gInitialised) {
    if (enet_initialize() != 0) throw std::runtime_error("ENet could not be initialised");
    gInitialised = true;  // kept for the process: guests come and go in tests
  }
}
}  // namespace

RoomGuest::RoomGuest(bool threaded) : threaded_(threaded) { EnsureEnet(); }

// With a worker thread the order matters: ask for the goodbye, wait for it, stop the thread, and
// only then destroy the host the thread was using. Without one, the host is simply destroyed.
RoomGuest::~RoomGuest() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      if (!kill_ && connected_ && !disconnected_) disconnect_ = true;
    }
    // A polite goodbye gets a moment to leave.
    for (int i = 0; i < 50; ++i) {
      {
        std::lock_guard lock(mutex_);
        // Service clears disconnect_ once ENet has the goodbye, which ends the wait early;
        // otherwise it gives up after 50 rounds of 2 ms, about 100 ms. The worker looks at stop_
        // only between passes, so the pass that took the goodbye still services the host.
        if (!disconnect_ || disconnected_) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    thread_.join();
  }
  if (host_) enet_host_destroy(host_);
}

bool RoomGuest::Connect(const std::string& host, int port, int timeoutMs) {
  // No address makes this a client host, with room for one peer; the two zeros set no bandwidth
  // limit.
  host_ = enet_host_create(nullptr, 1, eng::rt::kChannelCount, 0, 0);
  if (!host_) return false;
  host_->maximumPacketSize = 2 * 1024 * 1024;
  ENetAddress address{};
  // Takes a numeric IP address; names aren't looked up.
  enet_address_set_host_ip(&address, host.c_str());
  address.port = static_cast<enet_uint16>(port);
  peer_ = enet_host_connect(host_, &address, eng::rt::kChannelCount, 0);
  if (!peer_) return false;
  // Zero keeps ENet's default retry limit. The other two values let a silent server be given up
  // after roughly one to two seconds.
  enet_peer_timeout(peer_, 0, 1000, 2000);
  // Started only once host_ and peer_ are set, because Service uses both from its first pass.
  if (threaded_) thread_ = std::thread([this] { Run(); });
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < until) {
    // Without a worker nothing else drives the handshake, so the wait has to pump it.
    if (!threaded_) Pump(1);
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(mutex_);
    if (connected_) return true;
    if (disconnected_) return false;
  }
  return false;
}

// Only sets a flag. The goodbye leaves in a later Service pass, so a guest without a thread has to
// pump once more.
void RoomGuest::Disconnect() {
  std::lock_guard lock(mutex_);
  disconnect_ = true;
}

void RoomGuest::Kill() {
  std::lock_guard lock(mutex_);
  kill_ = true;
}

void RoomGuest::Run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    Service(1);
  }
}

void RoomGuest::Pump(int waitMs) { Service(waitMs); }

void RoomGuest::Service(int waitMs) {
  if (!host_) return;
  std::deque<std::pair<std::vector<std::uint8_t>, bool>> out;
  bool kill = false, bye = false;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the queue in one short step, so callers can go on queueing while the
    // packets are sent.
    out.swap(outbox_);
    kill = kill_;
    bye = disconnect_;
  }
  if (kill) {
    if (peer_) enet_peer_reset(peer_);  // no notice: the server finds out by time-out
    peer_ = nullptr;
    std::lock_guard lock(mutex_);
    connected_ = false;
    disconnected_ = true;
    return;
  }
  // Bytes taken out in a pass without a connection aren't kept, so messages belong after Connect
  // has returned true.
  if (peer_ && connected_) {
    for (auto& [bytes, reliable] : out) {
      ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
      // ENet owns the packet only if the send succeeds; on failure it has to be destroyed here.
      // Streams use their own channel, so a lost reliable packet that is being resent doesn't hold
      // them up.
      if (enet_peer_send(peer_, reliable ? eng::rt::kReliableChannel : eng::rt::kStreamChannel, p) != 0)
        enet_packet_destroy(p);
    }
    if (bye) {
      // The "later" form lets packets already queued go out first. Clearing the flag makes this
      // happen once and releases the destructor's wait.
      enet_peer_disconnect_later(peer_, static_cast<enet_uint32>(eng::rt::DisconnectCause::ClientDisconnect));
      std::lock_guard lock(mutex_);
      disconnect_ = false;
    }
  }
  ENetEvent ev;
  // Only this first call waits. The loop then takes events that are already there, and an error,
  // being negative, ends it.
  int r = enet_host_service(host_, &ev, static_cast<enet_uint32>(waitMs));
  while (r > 0) {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) {
      // Once connected (a configure sent earlier would spoil the handshake): no stream dropping.
      enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
      std::lock_guard lock(mutex_);
      connected_ = true;
    } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      std::lock_guard lock(mutex_);
      connected_ = false;
      disconnected_ = true;
      // ENet reports a time-out with data 0, so 0 is read as Timeout and other values as the
      // server's cause.
      cause_ = ev.data ? static_cast<eng::rt::DisconnectCause>(ev.data) : eng::rt::DisconnectCause::Timeout;
      peer_ = nullptr;
      arrived_.notify_all();
    } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      GuestMessage m;
      m.received = Clock::now();
      WireReader rd(std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength));
      m.op = static_cast<Op>(rd.u8());
      switch (m.op) {
        case Op::SignedIn:
        case Op::PlayerCount:
        case Op::Destroyed: m.number = rd.i32(); break;
        case Op::JoinRandomFailed:
          m.number = rd.i16();
          m.text = rd.text();
          break;
        case Op::RoomJoined:
          m.text = rd.text();
          m.number = rd.i32();
          {
            // Kept apart from the inbox, so room name and actor number stay available after the
            // message has been taken.
            std::lock_guard lock(mutex_);
            roomName_ = m.text;
            actor_ = m.number;
          }
          break;
        case Op::Event:
          m.code = rd.u8();
          m.number = rd.i32();
          m.value = rd.value();
          break;
        case Op::Instantiated:
          m.number = rd.i32();
          m.owner = rd.i32();
          m.text = rd.text();
          // Position and rotation are read past and not kept.
          rd.vec3();
          rd.quat();
          break;
        case Op::Stream: {
          m.number = rd.i32();
          const std::uint8_t n = rd.u8();
          // The check on rd stops a packet that claims 200 values but holds 3 from filling the
          // list with empty ones.
          for (std::uint8_t i = 0; i < n && rd.ok(); ++i) m.values.push_back(rd.value());
          break;
        }
        // An op not listed above is still delivered, with just its op set.
        default: break;
      }
      // Freed only after parsing, because rd reads straight from the packet's memory. A message
      // that ended too early is dropped, not delivered half filled.
      enet_packet_destroy(ev.packet);
      if (rd.ok()) Deliver(std::move(m));
    }
    r = enet_host_check_events(host_, &ev);
  }
}

void RoomGuest::Deliver(GuestMessage m) {
  {
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(m));
  }
  // Notified after the lock is released, so a woken waiter can take it at once.
  arrived_.notify_all();
}

void RoomGuest::Queue(std::vector<std::uint8_t> bytes, bool reliable) {
  std::lock_guard lock(mutex_);
  outbox_.emplace_back(std::move(bytes), reliable);
}

void RoomGuest::SendRaw(std::vector<std::uint8_t> bytes, bool reliable) { Queue(std::move(bytes), reliable); }

void RoomGuest::SignIn(const std::string& userId, const std::string& token, std::uint16_t version) {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::SignIn).u16(version).text(userId).text(token);
  Queue(std::move(b), true);
}

void RoomGuest::JoinLobby() {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::JoinLobby);
  Queue(std::move(b), true);
}

void RoomGuest::JoinRandom() {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::JoinRandom);
  Queue(std::move(b), true);
}

void RoomGuest::CreateRoom(int maxPlayers, bool visible, int playerTtlMs, const std::vector<std::string>& plugins) {
  std::vector<std::uint8_t> b;
  WireWriter w(b);
  // Player and plugin counts travel as one byte each, so both have to stay within 255.
  w.op(Op::CreateRoom).u8(static_cast<std::uint8_t>(maxPlayers)).u8(visible ? 1 : 0).i32(playerTtlMs);
  w.u8(static_cast<std::uint8_t>(plugins.size()));
  for (const auto& p : plugins) w.text(p);
  Queue(std::move(b), true);
}

void RoomGuest::SetProperties(const eng::PropertyTable& table) {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::SetProperties).table(table);
  Queue(std::move(b), true);
}

void RoomGuest::Raise(std::uint8_t code, const eng::RealtimeValue& content) {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::RaiseEvent).u8(code).value(content);
  Queue(std::move(b), true);
}

void RoomGuest::Instantiate(std::int32_t viewId, const std::string& prefab, const eng::Vector3& position,
                            const eng::Quaternion& rotation) {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::Instantiate).i32(viewId).text(prefab).vec3(position).quat(rotation);
  Queue(std::move(b), true);
}

void RoomGuest::Stream(std::int32_t viewId, const std::vector<eng::RealtimeValue>& values) {
  std::vector<std::uint8_t> b;
  WireWriter w(b);
  w.op(Op::Stream).i32(viewId).u8(static_cast<std::uint8_t>(values.size()));
  for (const auto& v : values) w.value(v);
  // Sent unreliably, since a newer stream replaces a lost one. The value count is one byte, so at
  // most 255 values fit.
  Queue(std::move(b), false);
}

void RoomGuest::Leave(bool becomeInactive) {
  std::vector<std::uint8_t> b;
  WireWriter(b).op(Op::LeaveRoom).u8(becomeInactive ? 1 : 0);
  Queue(std::move(b), true);
}

// Each of the two waits gets the full timeout, so the call can take up to twice as long. A failed
// random join is the cue to create a room; no answer at all is not.
bool RoomGuest::JoinOrCreate(int timeoutMs) {
  JoinRandom();
  auto answer = WaitFor([](const GuestMessage& m) { return m.op == Op::RoomJoined || m.op == Op::JoinRandomFailed; },
                        timeoutMs);
  if (!answer) return false;
  if (answer->op == Op::RoomJoined) return true;
  CreateRoom();
  return WaitForOp(Op::RoomJoined, timeoutMs).has_value();
}

// Takes the oldest match and leaves the rest in order for later calls, so a message that came
// before this call can satisfy it. The inbox is searched before the time is checked, so a timeout
// of 0 still looks once. The match function runs under mutex_ and must not call back into the
// guest.
std::optional<GuestMessage> RoomGuest::WaitFor(const std::function<bool(const GuestMessage&)>& match, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      for (auto it = inbox_.begin(); it != inbox_.end(); ++it)
        if (match(*it)) {
          GuestMessage m = std::move(*it);
          inbox_.erase(it);
          return m;
        }
      if (Clock::now() >= until) return std::nullopt;
      if (threaded_) {
        arrived_.wait_until(lock, std::min(until, Clock::now() + std::chrono::milliseconds(20)));
        continue;
      }
    }
    // Outside the block above, because Service locks mutex_ itself.
    Pump(1);
  }
}

std::optional<GuestMessage> RoomGuest::WaitForEvent(std::uint8_t code, int timeoutMs) {
  return WaitFor([code](const GuestMessage& m) { return m.op == Op::Event && m.code == code; }, timeoutMs);
}

std::optional<GuestMessage> RoomGuest::WaitForOp(Op op, int timeoutMs) {
  return WaitFor([op](const GuestMessage& m) { return m.op == op; }, timeoutMs);
}

std::vector<GuestMessage> RoomGuest::CollectEvents(std::uint8_t code, int waitMs) {
  std::vector<GuestMessage> out;
  const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
    // Once the window has closed this waits 0 ms, which still collects matches already in the
    // inbox before the first miss ends the loop.
    auto m = WaitForEvent(code, std::max(0, left));
    if (!m) return out;
    out.push_back(std::move(*m));
  }
}

std::vector<GuestMessage> RoomGuest::Drain() {
  // Without a worker, one pass that doesn't wait brings in what has already arrived.
  if (!threaded_) Pump(0);
  std::lock_guard lock(mutex_);
  std::vector<GuestMessage> out(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
  inbox_.clear();
  return out;
}

int RoomGuest::rttMs() const {
  std::lock_guard lock(mutex_);
  return peer_ ? static_cast<int>(peer_->roundTripTime) : 0;
}

}  // namespace srv

#pragma once
// The realtime service's wire format, shared by the client layer and the room server. Every
// ENet packet is one message: an operation byte, then its fields in a fixed order. Numbers are
// little-endian; texts are a 32-bit length and UTF-8 bytes. Channel 0 is reliable and ordered
// (operations and events), channel 1 unreliable and sequenced (streams).
//
// WireWriter appends to a buffer the caller keeps (so a hot path reuses one); WireReader
// checks every read against the packet's end and refuses texts that are not UTF-8: after the
// first failure ok() stays false and every further read gives zero values.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/RealtimeValue.h"

namespace eng::rt {

inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kStreamChannel = 1;
inline constexpr std::size_t kChannelCount = 2;

enum class Op : std::uint8_t {
  // client to server
  SignIn = 1,         // u16 version, text user id, text access token
  JoinLobby = 2,      //
  JoinRandom = 3,     //
  CreateRoom = 4,     // u8 max players, u8 visible, i32 player ttl (ms), u8 n, n texts (plugins)
  SetProperties = 5,  // property table
  RaiseEvent = 6,     // u8 code, value
  Instantiate = 7,    // i32 view id, text template, vector, quaternion
  LeaveRoom = 8,      // u8 become inactive
  RejoinRoom = 9,     // text room name
  // both ways: the sender's stream of one view (relayed unchanged)
  Stream = 10,        // i32 view id, u8 n, n values
  // server to client
  SignedIn = 64,          // i32 user id
  LobbyJoined = 65,       //
  PlayerCount = 66,       // i32 players connected
  JoinRandomFailed = 67,  // i16 code, text message
  RoomJoined = 68,        // text room name, i32 own actor number
  Event = 69,             // u8 code, i32 sender actor (0: the room plugin), value
  Instantiated = 70,      // i32 view id, i32 owner actor, text template, vector, quaternion
  Destroyed = 71,         // i32 view id
  RoomLeft = 72,          //
};

// Why a connection ended; carried in ENet's disconnect data.
enum class DisconnectCause : std::uint32_t {
  None = 0,
  ClientDisconnect = 1,
  Timeout = 2,              // the peer stopped answering
  ServerShutdown = 3,
  AuthenticationFailed = 4,  // the access token does not belong to the user id
  ProtocolMismatch = 5,
  Misbehaved = 6,            // repeated protocol faults
  ConnectFailed = 7,         // no answer to the connection attempt
};
const char* ToString(DisconnectCause cause);

// A view id names its owner: actor number × 1000 + the owner's own count.
inline constexpr std::int32_t kViewsPerActor = 1000;
constexpr std::int32_t ViewOwner(std::int32_t viewId) { return viewId / kViewsPerActor; }

bool IsValidUtf8(std::string_view text);

class WireWriter {
 public:
  explicit WireWriter(std::vector<std::uint8_t>& out) : out_(out) { out_.clear(); }
  WireWriter& op(Op o) { return u8(static_cast<std::uint8_t>(o)); }
  WireWriter& u8(std::uint8_t v);
  WireWriter& u16(std::uint16_t v);
  WireWriter& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
  WireWriter& u32(std::uint32_t v);
  WireWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  WireWriter& f32(float v);
  WireWriter& f64(double v);
  WireWriter& text(std::string_view v);
  WireWriter& vec3(const Vector3& v) { return f32(v.x).f32(v.y).f32(v.z); }
  WireWriter& quat(const Quaternion& q) { return f32(q.x).f32(q.y).f32(q.z).f32(q.w); }
  WireWriter& value(const RealtimeValue& v);
  WireWriter& table(const PropertyTable& t);
  std::vector<std::uint8_t>& bytes() { return out_; }

 private:
  std::vector<std::uint8_t>& out_;
};

class WireReader {
 public:
  explicit WireReader(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint8_t u8();
  std::uint16_t u16();
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  float f32();
  double f64();
  std::string text();
  Vector3 vec3();
  Quaternion quat();
  RealtimeValue value();
  PropertyTable table();
  // Why the last read failed, for the log.
  const char* problem() const { return problem_; }
  bool ok() const { return problem_ == nullptr; }
  bool atEnd() const { return pos_ == data_.size(); }
  std::size_t position() const { return pos_; }

 private:
  bool Take(std::size_t n);
  void Fail(const char* why) {
    if (!problem_) problem_ = why;
  }
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  const char* problem_ = nullptr;
};

// Value tags on the wire.
enum class ValueTag : std::uint8_t { Null = 0, Int = 1, Float = 2, Double = 3, Text = 4, IntArray = 5, Vector = 6, Quat = 7 };

// True when every number in the value is finite (a NaN in a stream is refused).
bool IsFinite(const RealtimeValue& value);

}  // namespace eng::rt

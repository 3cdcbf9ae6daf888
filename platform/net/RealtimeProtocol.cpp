/*
 * Turns values, property tables and plain fields into little-endian bytes and back. The writer
 * appends to a caller's buffer and returns itself for chaining; the reader must take fields in the
 * order they were written. The first failed read marks the reader, after which reads yield zero or
 * empty values, so callers can decode a whole message and then check ok(). Text is checked for
 * UTF-8 on reading.
 */
#include "platform/net/RealtimeProtocol.h"

#include <cmath>
#include <cstring>

namespace eng::rt {

namespace {
// Longest text accepted on reading, 16,777,216 bytes.
constexpr std::size_t kMaxTextBytes = 1u << 24;
constexpr std::size_t kMaxArray = 1u << 16;
// The entry count of a table is sent in one byte.
constexpr std::size_t kMaxTableEntries = 255;
}  // namespace

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientDisconnect: return "ClientDisconnect";
    case DisconnectCause::Timeout: return "Timeout";
    case DisconnectCause::ServerShutdown: return "ServerShutdown";
    case DisconnectCause::AuthenticationFailed: return "AuthenticationFailed";
    case DisconnectCause::ProtocolMismatch: return "ProtocolMismatch";
    case DisconnectCause::Misbehaved: return "Misbehaved";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
  }
  return "Unknown";
}

// Decodes each character to its code point, because bit patterns alone would let forbidden values
// through. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length and the top bits. For C3 A9, C3 means two bytes and leaves 3;
    // the next byte adds six bits, (3 << 6) | 0x29 = 0xE9.
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return false;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += len;
  }
  return true;
}

WireWriter& WireWriter::u8(std::uint8_t v) {
  out_.push_back(v);
  return *this;
}
// Low byte first, whatever the machine's own byte order: 0x1234 becomes 34 12.
WireWriter& WireWriter::u16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
  return *this;
}
WireWriter& WireWriter::u32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return *this;
}
// The bit pattern is copied unchanged, so NaN and infinity travel too; receivers that can't use
// them call IsFinite().
WireWriter& WireWriter::f32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return u32(bits);
}
// The low half goes first, matching the order in which f64() reads it back.
WireWriter& WireWriter::f64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  u32(static_cast<std::uint32_t>(bits));
  return u32(static_cast<std::uint32_t>(bits >> 32));
}
// The length prefix counts bytes, not characters, and no terminator is written.
WireWriter& WireWriter::text(std::string_view v) {
  u32(static_cast<std::uint32_t>(v.size()));
  out_.insert(out_.end(), v.begin(), v.end());
  return *this;
}

// One tag byte followed by the payload, so the reader knows the type without being told. A null
// value is the tag alone.
WireWriter& WireWriter::value(const RealtimeValue& v) {
  struct Visitor {
    WireWriter& w;
    void operator()(std::monostate) const { w.u8(static_cast<std::uint8_t>(ValueTag::Null)); }
    void operator()(std::int32_t x) const { w.u8(static_cast<std::uint8_t>(ValueTag::Int)).i32(x); }
    void operator()(float x) const { w.u8(static_cast<std::uint8_t>(ValueTag::Float)).f32(x); }
    void operator()(double x) const { w.u8(static_cast<std::uint8_t>(ValueTag::Double)).f64(x); }
    void operator()(const std::string& x) const { w.u8(static_cast<std::uint8_t>(ValueTag::Text)).text(x); }
    void operator()(const std::vector<std::int32_t>& x) const {
      w.u8(static_cast<std::uint8_t>(ValueTag::IntArray)).u16(static_cast<std::uint16_t>(x.size()));
      for (auto i : x) w.i32(i);
    }
    void operator()(const Vector3& x) const { w.u8(static_cast<std::uint8_t>(ValueTag::Vector)).vec3(x); }
    void operator()(const Quaternion& x) const { w.u8(static_cast<std::uint8_t>(ValueTag::Quat)).quat(x); }
  };
  std::visit(Visitor{*this}, v);
  return *this;
}

// Entries past the 255th are left out, and the count says so: a table of 300 is written as 255.
// Each key is preceded by 0 for a byte key or 1 for a text key.
WireWriter& WireWriter::table(const PropertyTable& t) {
  u8(static_cast<std::uint8_t>(t.size() > kMaxTableEntries ? kMaxTableEntries : t.size()));
  std::size_t n = 0;
  for (const auto& [key, v] : t) {
    if (n++ == kMaxTableEntries) break;
    if (auto* b = std::get_if<std::uint8_t>(&key)) u8(0).u8(*b);
    else u8(1).text(std::get<std::string>(key));
    value(v);
  }
  return *this;
}

// Guards the reads below: it refuses once a problem is set or when fewer than n bytes remain.
// Comparing with the remainder avoids an overflow that pos_ + n could cause.
bool WireReader::Take(std::size_t n) {
  if (problem_) return false;
  if (data_.size() - pos_ < n) {
    Fail("truncated message");
    return false;
  }
  return true;
}

std::uint8_t WireReader::u8() {
  if (!Take(1)) return 0;
  return data_[pos_++];
}
std::uint16_t WireReader::u16() {
  if (!Take(2)) return 0;
  std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}
std::uint32_t WireReader::u32() {
  if (!Take(4)) return 0;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return v;
}
float WireReader::f32() {
  std::uint32_t bits = u32();
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
double WireReader::f64() {
  std::uint64_t lo = u32();
  std::uint64_t hi = u32();
  std::uint64_t bits = lo | (hi << 32);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
std::string WireReader::text() {
  const std::uint32_t n = u32();
  if (!ok()) return {};
  // The claimed length is checked against the bytes present before a string of that size is
  // allocated.
  if (n > kMaxTextBytes || !Take(n)) {
    Fail("truncated message");
    return {};
  }
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  if (!IsValidUtf8(s)) {
    Fail("text that is not UTF-8");
    return {};
  }
  return s;
}
Vector3 WireReader::vec3() {
  Vector3 v;
  // Separate statements fix the reading order, which function arguments would not guarantee.
  v.x = f32();
  v.y = f32();
  v.z = f32();
  return v;
}
Quaternion WireReader::quat() {
  Quaternion q;
  q.x = f32();
  q.y = f32();
  q.z = f32();
  q.w = f32();
  return q;
}

RealtimeValue WireReader::value() {
  switch (static_cast<ValueTag>(u8())) {
    case ValueTag::Null: return {};
    case ValueTag::Int: return i32();
    case ValueTag::Float: return f32();
    case ValueTag::Double: return f64();
    case ValueTag::Text: return text();
    case ValueTag::IntArray: {
      const std::uint16_t n = u16();
      // The bytes must be there before the array is allocated: a count of 3 needs 12 more bytes.
      if (n > kMaxArray || !Take(std::size_t{n} * 4)) return {};
      std::vector<std::int32_t> a(n);
      for (auto& x : a) x = i32();
      return a;
    }
    case ValueTag::Vector: return vec3();
    case ValueTag::Quat: return quat();
  }
  // Reached only when the tag matched no case. The payload's length is then unknown, so reading
  // can't go on.
  Fail("unknown value type");
  return {};
}

// An entry that fails midway is left out, but those before it are still returned, so the caller
// has to check ok() before relying on the table.
PropertyTable WireReader::table() {
  PropertyTable t;
  const std::uint8_t n = u8();
  for (std::uint8_t i = 0; i < n && ok(); ++i) {
    const std::uint8_t kind = u8();
    PropertyKey key;
    if (kind == 0) key = u8();
    else if (kind == 1) key = text();
    else {
      Fail("unknown property key type");
      break;
    }
    RealtimeValue v = value();
    if (ok()) t.emplace_back(std::move(key), std::move(v));
  }
  return t;
}

// Tests each component of a vector or quaternion. Types without floating-point parts, such as
// text, integers and null, count as finite, so the caller still has to check the type.
bool IsFinite(const RealtimeValue& value) {
  if (auto* f = std::get_if<float>(&value)) return std::isfinite(*f);
  if (auto* d = std::get_if<double>(&value)) return std::isfinite(*d);
  if (auto* v = std::get_if<Vector3>(&value)) return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
  if (auto* q = std::get_if<Quaternion>(&value))
    return std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) && std::isfinite(q->w);
  return true;
}

}  // namespace eng::rt

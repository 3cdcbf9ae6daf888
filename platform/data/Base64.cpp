/*
 * Converts bytes to Base64 text and back, both ways resting on one alphabet string from which the
 * reverse table is built at compile time. Decoding strips blanks first, then settles length and
 * padding, and only then turns characters into bits, so a bad character gives no partial result.
 */
#include "platform/data/Base64.h"

#include <array>

namespace eng {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, "=" among them, stay at -1, which the decoder rejects. Stopping
// at 64 leaves out the literal's terminating zero.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

bool IsSkippedSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Encode(const std::uint8_t* p, std::size_t n) {
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One byte left fills two characters, the second with four zero low bits: 0x4D gives "TQ==".
  if (n - i == 1) {
    std::uint32_t v = std::uint32_t{p[i]} << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.append("==");
  } else if (n - i == 2) {
    std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) { return Encode(bytes.data(), bytes.size()); }

std::string Base64Encode(std::string_view bytes) {
  return Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!IsSkippedSpace(c)) compact.push_back(c);
  if (compact.size() % 4 != 0) return std::nullopt;

  std::size_t padding = 0;
  if (!compact.empty() && compact.back() == '=') {
    padding = 1;
    // The length is a nonzero multiple of four here, so the index cannot wrap.
    if (compact[compact.size() - 2] == '=') padding = 2;
  }

  std::vector<std::uint8_t> out;
  out.reserve(compact.size() / 4 * 3);
  const std::size_t dataChars = compact.size() - padding;
  // Never cleared: bits counts the low bits still unwritten, and the 0xFF mask hides older ones.
  // "TQ==" brings in 12 bits, writes one byte and drops the last 4.
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataChars; ++i) {
    int v = kDecode[static_cast<unsigned char>(compact[i])];
    if (v < 0) return std::nullopt;  // includes "=" before the end
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace eng

/*
 * Turns a text into one Base64 string: its byte count before compression, then its bzip2 stream.
 */
#include "servers/backend/PackedText.h"

#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/data/Base64.h"
#include "platform/data/Bzip2.h"

namespace srv {

std::string PackText(std::string_view text) {
  // The length must fit a signed 32-bit field, so a longer text throws before any compression.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("packed text payload too large");
  const auto length = static_cast<std::uint32_t>(text.size());
  // Lowest byte first: 300 bytes (0x12C) give 2C 01 00 00.
  std::vector<std::uint8_t> packed = {
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto stream = eng::Bzip2Compress(std::span<const std::uint8_t>(bytes, text.size()), 9);
  packed.insert(packed.end(), stream.begin(), stream.end());
  return eng::Base64Encode(packed);
}

}  // namespace srv

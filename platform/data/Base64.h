#pragma once
// Base64 with the standard alphabet ("+", "/") and "=" padding, no line breaks on output.
//
// Decoding follows the runtime the game's data came from: blanks, tabs, CR and LF anywhere
// in the text are skipped; what remains must be a whole number of 4-character groups with at
// most two "=" at the very end. Anything else (other characters, a bad length, "=" in the
// middle) gives no value. Unused low bits of the last character are not checked.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace eng

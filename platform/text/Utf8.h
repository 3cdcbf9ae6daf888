#pragma once
// UTF-8 <-> UTF-32 for code that works on code points (glyph lookups, caret moves).
// Bad input never throws: malformed UTF-8 and invalid code points become U+FFFD.
#include <string>
#include <string_view>

namespace eng {

// The replacement character that stands in for anything that cannot be decoded.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view utf32);

// The same text with every malformed sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view utf8);

// UTF-16 forms for the ICU calls.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace eng

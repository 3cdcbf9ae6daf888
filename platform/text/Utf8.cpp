/*
 * Converts text between UTF-8, UTF-16 and UTF-32 with ICU's substituting converters, using UTF-16
 * as the hub that the UTF-32 functions go through. Each conversion allocates for the worst case,
 * lets ICU write into the buffer, then trims it to the length ICU reports. Empty input returns
 * early, and an ICU failure gives a single U+FFFD rather than an error.
 */
#include "platform/text/Utf8.h"

#include <unicode/ustring.h>

#include <climits>

namespace eng {
namespace {

constexpr UChar32 kSub = 0xFFFD;

// Texts beyond int32 range cannot go through ICU in one piece; they are never real UI text.
int32_t clampLength(size_t n) { return n > static_cast<size_t>(INT32_MAX / 4) ? INT32_MAX / 4 : static_cast<int32_t>(n); }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int32_t srcLen = clampLength(utf8.size());
  // UTF-16 never needs more units than the UTF-8 has bytes.
  std::u16string out(static_cast<size_t>(srcLen), u'\0');
  int32_t outLen = 0;
  UErrorCode err = U_ZERO_ERROR;
  // The length is passed explicitly because a string_view need not end in a zero byte.
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), srcLen, &outLen, utf8.data(), srcLen, kSub,
                       nullptr, &err);
  if (U_FAILURE(err)) return std::u16string(1, static_cast<char16_t>(kSub));
  out.resize(static_cast<size_t>(outLen));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  const int32_t srcLen = clampLength(utf16.size());
  // One UTF-16 unit needs at most 3 bytes: U+20AC is one unit and 3 bytes, while a surrogate pair
  // is two units and only 4. The clamp to a quarter of INT32_MAX keeps this product within int32.
  std::string out(static_cast<size_t>(srcLen) * 3, '\0');
  int32_t outLen = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &outLen,
                     reinterpret_cast<const UChar*>(utf16.data()), srcLen, kSub, nullptr, &err);
  if (U_FAILURE(err)) return "\xEF\xBF\xBD";
  out.resize(static_cast<size_t>(outLen));
  return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  const std::u16string u16 = Utf8ToUtf16(utf8);
  if (u16.empty()) return {};
  std::u32string out(u16.size(), U'\0');
  int32_t outLen = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF32WithSub(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), &outLen,
                      reinterpret_cast<const UChar*>(u16.data()), static_cast<int32_t>(u16.size()), kSub,
                      nullptr, &err);
  if (U_FAILURE(err)) return std::u32string(1, kReplacementChar);
  out.resize(static_cast<size_t>(outLen));
  return out;
}

std::string Utf32ToUtf8(std::u32string_view utf32) {
  if (utf32.empty()) return {};
  const int32_t srcLen = clampLength(utf32.size());
  // A code point above U+FFFF takes two units, so twice the input length is always enough.
  std::u16string u16(static_cast<size_t>(srcLen) * 2, u'\0');
  int32_t outLen = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF32WithSub(reinterpret_cast<UChar*>(u16.data()), static_cast<int32_t>(u16.size()), &outLen,
                        reinterpret_cast<const UChar32*>(utf32.data()), srcLen, kSub, nullptr, &err);
  if (U_FAILURE(err)) return "\xEF\xBF\xBD";
  u16.resize(static_cast<size_t>(outLen));
  return Utf16ToUtf8(u16);
}

// The round trip does the repair: decoding substitutes the malformed sequences, and encoding then
// writes well-formed UTF-8.
std::string SanitizeUtf8(std::string_view utf8) { return Utf16ToUtf8(Utf8ToUtf16(utf8)); }

}  // namespace eng

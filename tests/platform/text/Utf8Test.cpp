/*
 * Checks the UTF-8 and UTF-32 conversions in both directions, on well-formed text and on input
 * that has to turn into U+FFFD.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryEncodedLength) {
  const std::string text = "A\xC3\xA9\xD9\xBE\xE2\x82\xAC\xF0\x9F\x9A\x97";  // A é پ € 🚗
  const std::u32string points = eng::Utf8ToUtf32(text);
  EXPECT_EQ(points, (std::u32string{U'A', 0xE9, 0x67E, 0x20AC, 0x1F697}));
  EXPECT_EQ(eng::Utf32ToUtf8(points), text);
  // The length is passed because a bare literal would end at the embedded zero.
  EXPECT_EQ(eng::Utf8ToUtf32(std::string("a\0b", 3)), (std::u32string{'a', 0, 'b'}));
}

TEST(Utf8, BadInputBecomesReplacementCharacters) {
  EXPECT_EQ(eng::Utf8ToUtf32("a\xFF"), (std::u32string{'a', 0xFFFD}));
  EXPECT_EQ(eng::Utf8ToUtf32("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong '/'
  // The surrogate and the value past 0x10FFFF each become one U+FFFD.
  EXPECT_EQ(eng::Utf32ToUtf8(std::u32string{'a', 0xD800, 0x110000}), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(eng::SanitizeUtf8("ok\xE2\x82"), "ok\xEF\xBF\xBD");
}

}  // namespace

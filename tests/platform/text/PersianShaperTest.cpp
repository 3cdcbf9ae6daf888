#include "platform/text/PersianShaper.h"

#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

namespace {

using eng::DigitMode;
using eng::PersianShaper;

std::u32string shaped(std::string_view text, DigitMode mode = DigitMode::Keep) {
  auto out = PersianShaper::TryShapeMultiLine(text, mode);
  EXPECT_TRUE(out.has_value());
  return eng::Utf8ToUtf32(out.value_or(""));
}

// Expected code points are worked out from the Unicode joining tables: each letter takes its
// isolated/final/initial/medial form from its neighbours in logical order, then the
// right-to-left run is reversed for a left-to-right renderer.
TEST(PersianShaper, WordsTakeJoinedPresentationFormsInVisualOrder) {
  struct Case {
    const char* name;
    const char* text;
    std::u32string expected;
  };
  const Case cases[] = {
      // seen initial, lam + alef final ligature, meem isolated (alef does not join left).
      {"salaam", "سلام", {0xFEE1, 0xFEFC, 0xFEB3}},
      // peh initial, farsi yeh medial, keheh final.
      {"peyk", "پیک", {0xFB8F, 0xFBFF, 0xFB58}},
      // gaf initial, tcheh final; jeh alone is isolated.
      {"gach zhe", "گچ ژ", {0xFB8A, 0x20, 0xFB7B, 0xFB94}},
      // beh initial, alef final, zain isolated, farsi yeh isolated; Latin and the number keep
      // their own order inside the right-to-left line.
      {"mixed rtl line", "بازی 3 Car", {'C', 'a', 'r', 0x20, '3', 0x20, 0xFBFC, 0xFEAF, 0xFE8E, 0xFE91}},
      // A left-to-right line with a Persian word at its end: only that word is reversed.
      {"mixed ltr line", "Level 12 گچ", {'L', 'e', 'v', 'e', 'l', 0x20, '1', '2', 0x20, 0xFB7B, 0xFB94}},
      // Brackets around a right-to-left word are mirrored so they still open and close.
      {"brackets", "(سلام)", {'(', 0xFEE1, 0xFEFC, 0xFEB3, ')'}},
      // ZWNJ ends the join after yeh (yeh final, khah initial) and is dropped; waw and alef do
      // not join leftwards, so alef stands alone and heh starts a new join.
      {"zwnj", "می\u200cخواهم", {0xFEE2, 0xFEEB, 0xFE8D, 0xFEEE, 0xFEA7, 0xFBFD, 0xFEE3}},
      {"latin only", "Retry", {'R', 'e', 't', 'r', 'y'}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shaped(c.text), c.expected) << c.name;
  }
}

TEST(PersianShaper, DigitsFollowTheMode) {
  EXPECT_EQ(shaped("0123456789", DigitMode::Keep), U"0123456789");
  EXPECT_EQ(shaped("0123456789", DigitMode::ArabicIndic),
            (std::u32string{0x660, 0x661, 0x662, 0x663, 0x664, 0x665, 0x666, 0x667, 0x668, 0x669}));
  EXPECT_EQ(shaped("0123456789", DigitMode::Persian),
            (std::u32string{0x6F0, 0x6F1, 0x6F2, 0x6F3, 0x6F4, 0x6F5, 0x6F6, 0x6F7, 0x6F8, 0x6F9}));
  // Mapping digits never changes where they stand.
  EXPECT_EQ(shaped("بازی 12 Car", DigitMode::Persian),
            (std::u32string{'C', 'a', 'r', 0x20, 0x6F1, 0x6F2, 0x20, 0xFBFC, 0xFEAF, 0xFE8E, 0xFE91}));
  EXPECT_EQ(shaped("Level 12", DigitMode::Persian), (std::u32string{'L', 'e', 'v', 'e', 'l', 0x20, 0x6F1, 0x6F2}));
}

TEST(PersianShaper, LinesAreShapedAloneAndKeepTheirBreaks) {
  // CR LF becomes LF; a stray CR inside a line disappears; the trailing break is kept.
  EXPECT_EQ(shaped("سلام\r\nLine 2\r\n"), (std::u32string{0xFEE1, 0xFEFC, 0xFEB3, '\n', 'L', 'i', 'n', 'e', ' ', '2', '\n'}));
  EXPECT_EQ(shaped("a\rb"), U"ab");
  // Letters do not join across a line break (beh isolated on both lines), and the lines keep
  // their order even though both are right to left.
  EXPECT_EQ(shaped("ب\nپیک"), (std::u32string{0xFE8F, '\n', 0xFB8F, 0xFBFF, 0xFB58}));
  EXPECT_EQ(shaped("\n\n"), U"\n\n");
}

TEST(PersianShaper, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string expected;
  };
  const Case cases[] = {
      {"stray byte", "a\xFF" "b", {'a', 0xFFFD, 'b'}},
      {"lone continuation", "\x80", {0xFFFD}},
      {"truncated at end", "ab\xD8", {'a', 'b', 0xFFFD}},
      {"encoded surrogate", "x\xED\xA0\x80", {'x', 0xFFFD, 0xFFFD, 0xFFFD}},
      // The broken byte splits the word: seen and lam stand alone on either side of it.
      {"inside a word", "س\xC0ل", {0xFEDD, 0xFFFD, 0xFEB1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shaped(c.text), c.expected) << c.name;
  }
}

TEST(PersianShaper, UnknownDigitModeFailsAndTheSafeFormFallsBackToKeep) {
  std::string error;
  EXPECT_FALSE(PersianShaper::TryShapeMultiLine("12", static_cast<DigitMode>(7), &error).has_value());
  EXPECT_NE(error.find("digit mode"), std::string::npos);
  EXPECT_EQ(eng::Utf8ToUtf32(PersianShaper::ShapeMultiLine("سلام 12\r\n", static_cast<DigitMode>(7))),
            (std::u32string{'1', '2', 0x20, 0xFEE1, 0xFEFC, 0xFEB3, '\n'}));
}

}  // namespace

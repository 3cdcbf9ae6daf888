#pragma once
// Turns text in logical order into what a left-to-right glyph renderer can draw as is:
// Arabic-script letters in their joined presentation forms (Persian letters included) and
// right-to-left runs in visual order, line by line.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// How ASCII digits come out of the shaper.
enum class DigitMode : int {
  Keep = 0,         // 0-9 stay ASCII
  ArabicIndic = 1,  // 0-9 -> U+0660..U+0669
  Persian = 2,      // 0-9 -> U+06F0..U+06F9
};

class PersianShaper {
 public:
  // The multi-line operation: splits at line feeds (carriage returns are dropped), shapes and
  // orders each line on its own, rejoins with line feeds and maps the digits by mode.
  // Malformed UTF-8 comes out as U+FFFD. Empty when the text cannot be shaped (an unknown
  // digit mode or an ICU failure); `error` then says why.
  static std::optional<std::string> TryShapeMultiLine(std::string_view utf8, DigitMode mode,
                                                      std::string* error = nullptr);

  // As above, but never fails: a failure is retried with DigitMode::Keep, and when that fails
  // too the text comes back unshaped (still with valid UTF-8 and without carriage returns).
  static std::string ShapeMultiLine(std::string_view utf8, DigitMode mode);
};

}  // namespace eng

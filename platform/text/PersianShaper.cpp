/*
 * Turns logical-order text into joined letters in visual order, for labels that draw characters
 * from left to right as given. Each line passes through shapeLetters and then reorder, and digits
 * are mapped once over the joined result. Shaping has to come first, because joining depends on a
 * letter's logical neighbours. TryShapeMultiLine reports failure, while ShapeMultiLine falls back
 * until it has some text to return.
 */
#include "platform/text/PersianShaper.h"

#include <unicode/ubidi.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <memory>

#include "platform/text/Utf8.h"

namespace eng {
namespace {

using UBiDiPtr = std::unique_ptr<UBiDi, decltype(&ubidi_close)>;

// An enum can hold a number cast from outside its names, so the range 0 to 2 is checked.
bool validMode(DigitMode mode) {
  const int m = static_cast<int>(mode);
  return m >= 0 && m <= 2;
}

// Joined forms from logical-order text. Lam + alef become their ligature, so the result may be
// shorter than the input.
bool shapeLetters(const std::u16string& line, std::u16string& out, std::string* error) {
  constexpr uint32_t options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
  const auto* src = reinterpret_cast<const UChar*>(line.data());
  const auto srcLen = static_cast<int32_t>(line.size());
  UErrorCode err = U_ZERO_ERROR;
  // The first call has no buffer and only asks for the length. It therefore reports a buffer
  // overflow as a matter of course, and just the other errors count as failures; err is reset
  // before the real call.
  const int32_t needed = u_shapeArabic(src, srcLen, nullptr, 0, options, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) {
    if (error) *error = std::string("u_shapeArabic: ") + u_errorName(err);
    return false;
  }
  out.assign(static_cast<size_t>(needed), u'\0');
  err = U_ZERO_ERROR;
  const int32_t written =
      u_shapeArabic(src, srcLen, reinterpret_cast<UChar*>(out.data()), needed, options, &err);
  if (U_FAILURE(err)) {
    if (error) *error = std::string("u_shapeArabic: ") + u_errorName(err);
    return false;
  }
  out.resize(static_cast<size_t>(written));
  return true;
}

// Visual order for a left-to-right renderer. The first strong letter sets the line's base
// direction; brackets inside right-to-left runs are mirrored, marks stay after their base
// letter, and direction marks (and ZWJ/ZWNJ, whose work is done once shaped) are dropped.
bool reorder(UBiDi* bidi, const std::u16string& line, std::u16string& out, std::string* error) {
  UErrorCode err = U_ZERO_ERROR;
  // ICU keeps a pointer to this text instead of a copy, so the line must stay alive and unchanged
  // until ubidi_writeReordered is done.
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.data()), static_cast<int32_t>(line.size()),
                UBIDI_DEFAULT_LTR, nullptr, &err);
  if (U_FAILURE(err)) {
    if (error) *error = std::string("ubidi_setPara: ") + u_errorName(err);
    return false;
  }
  constexpr uint16_t options = UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS | UBIDI_KEEP_BASE_COMBINING;
  err = U_ZERO_ERROR;
  const int32_t needed = ubidi_writeReordered(bidi, nullptr, 0, options, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) {
    if (error) *error = std::string("ubidi_writeReordered: ") + u_errorName(err);
    return false;
  }
  out.assign(static_cast<size_t>(needed), u'\0');
  err = U_ZERO_ERROR;
  const int32_t written =
      ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(out.data()), needed, options, &err);
  if (U_FAILURE(err)) {
    if (error) *error = std::string("ubidi_writeReordered: ") + u_errorName(err);
    return false;
  }
  out.resize(static_cast<size_t>(written));
  return true;
}

// Digits are mapped after ordering, so the mode changes glyphs only, never the order.
void mapDigits(std::u16string& text, DigitMode mode) {
  if (mode == DigitMode::Keep) return;
  // The digit's distance from '0' is added to the new zero: '3' becomes U+0663 in ArabicIndic mode
  // and U+06F3 in the remaining mode.
  const char16_t zero = mode == DigitMode::ArabicIndic ? u'\u0660' : u'\u06F0';
  for (char16_t& c : text) {
    if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(zero + (c - u'0'));
  }
}

// Splits at LF and drops every CR.
template <typename Fn>
void forEachLine(const std::u16string& text, Fn&& fn) {
  std::u16string line;
  for (char16_t c : text) {
    if (c == u'\n') {
      fn(line, false);
      line.clear();
    } else if (c != u'\r') {
      line.push_back(c);
    }
  }
  // The text after the last LF is passed on even when empty, so the callback runs once more than
  // there are LFs: "a" LF "b" gives "a" with false, then "b" with true.
  fn(line, true);
}

}  // namespace

std::optional<std::string> PersianShaper::TryShapeMultiLine(std::string_view utf8, DigitMode mode,
                                                            std::string* error) {
  if (!validMode(mode)) {
    if (error) *error = "unknown digit mode " + std::to_string(static_cast<int>(mode));
    return std::nullopt;
  }
  const std::u16string text = Utf8ToUtf16(utf8);
  // One bidi object serves all lines; each ubidi_setPara call replaces the paragraph before it.
  UBiDiPtr bidi(ubidi_open(), &ubidi_close);
  if (!bidi) {
    if (error) *error = "ubidi_open failed";
    return std::nullopt;
  }

  std::u16string result;
  result.reserve(text.size());
  std::u16string shaped, visual;
  bool ok = true;
  forEachLine(text, [&](const std::u16string& line, bool last) {
    // forEachLine cannot stop early, so after a failure the remaining lines are passed over and
    // error keeps the first message.
    if (!ok) return;
    if (!line.empty()) {
      if (!shapeLetters(line, shaped, error) || !reorder(bidi.get(), shaped, visual, error)) {
        ok = false;
        return;
      }
      result += visual;
    }
    // The LF is put back here, outside the ordering, so lines keep their sequence and empty lines
    // survive.
    if (!last) result.push_back(u'\n');
  });
  if (!ok) return std::nullopt;

  mapDigits(result, mode);
  return Utf16ToUtf8(result);
}

std::string PersianShaper::ShapeMultiLine(std::string_view utf8, DigitMode mode) {
  if (auto shaped = TryShapeMultiLine(utf8, mode)) return *std::move(shaped);
  // An unknown digit mode fails the first try but can succeed with Keep. If shaping itself fails,
  // the text is returned unshaped in logical order, with CRs dropped as in the shaped result.
  if (mode != DigitMode::Keep) {
    if (auto shaped = TryShapeMultiLine(utf8, DigitMode::Keep)) return *std::move(shaped);
  }
  std::u16string text = Utf8ToUtf16(utf8);
  std::erase(text, u'\r');
  return Utf16ToUtf8(text);
}

}  // namespace eng

/*
 * Tests e-mail addresses and phone numbers without regular expressions. An address passes two
 * stages: the part after the first "@" is converted to its ASCII form through libidn2, then the
 * rebuilt text is matched by hand in one forward pass over each half. A domain that cannot be
 * converted ends the test early and leaves the shared flag set. The two phone tests are
 * independent of this: one decodes UTF-8 and accepts digits of any script, the other compares
 * plain bytes.
 */
#include "backend/data/ValidatorHelper.h"

#include <idn2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KelvraSDK {
namespace {

bool AsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool AsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool AsciiAlnum(char c) { return AsciiLetter(c) || AsciiDigit(c); }

// The domain's ASCII form by the IDNA rules; none when they reject it.
std::optional<std::string> DomainToAscii(const std::string& domain) {
  char* out = nullptr;
  const int rc = idn2_to_ascii_8z(domain.c_str(), &out, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  // The library allocates the buffer, so it must go back through idn2_free. The owner is set up
  // before the result check, so both exits release it.
  std::unique_ptr<char, decltype(&idn2_free)> owned(out, &idn2_free);
  if (rc != IDN2_OK || !out) return std::nullopt;
  return std::string(out);
}

// ^[a-zA-Z0-9](\.?[a-zA-Z0-9_-])*@[a-zA-Z0-9-]+\.([a-zA-Z]{1,6}\.)?[a-zA-Z]{2,6}$, matched by
// hand: a backtracking engine on outside text of any length is not wanted here.
bool MatchesAddressPattern(std::string_view text) {
  const auto at = text.find('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
  if (local.empty() || !AsciiAlnum(local.front())) return false;
  for (std::size_t i = 1; i < local.size(); ++i) {
    const char c = local[i];
    if (c == '.') {
      // A dot needs a character other than a dot after it: "a.b" passes, while "a." and "a..b"
      // fail.
      if (i + 1 == local.size() || local[i + 1] == '.') return false;
    } else if (!AsciiAlnum(c) && c != '_' && c != '-') {
      return false;
    }
  }
  // Splitting keeps empty labels, so "example.com." gives "example", "com" and "", and the empty
  // last one fails the length test below.
  std::vector<std::string_view> labels;
  for (std::size_t start = 0;;) {
    const auto dot = domain.find('.', start);
    labels.push_back(domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (labels.size() != 2 && labels.size() != 3) return false;
  const auto lettersOnly = [](std::string_view label, std::size_t min, std::size_t max) {
    if (label.size() < min || label.size() > max) return false;
    for (char c : label)
      if (!AsciiLetter(c)) return false;
    return true;
  };
  if (labels[0].empty()) return false;
  for (char c : labels[0])
    if (!AsciiAlnum(c) && c != '-') return false;
  if (labels.size() == 3 && !lettersOnly(labels[1], 1, 6)) return false;
  return lettersOnly(labels.back(), 2, 6);
}

}  // namespace

bool ValidatorHelper::IsValidEmail(std::string_view strIn) {
  // Cleared on entry, so the flag describes the latest call and not an earlier one.
  invalidEmailFormat = false;
  if (strIn.empty()) return false;
  std::string text(strIn);
  // "(@)(.+)$": the domain after the first "@" goes to its ASCII form.
  if (const auto at = text.find('@'); at != std::string::npos && at + 1 < text.size()) {
    if (auto ascii = DomainToAscii(text.substr(at + 1)))
      text = text.substr(0, at + 1) + *ascii;
    else
      invalidEmailFormat = true;
  }
  if (invalidEmailFormat) return false;
  // Text without "@", or with nothing after it, skips the conversion and is turned down here.
  return MatchesAddressPattern(text);
}

bool ValidatorHelper::checkPhone(std::string_view phoneNumber) {
  int digits = 0;
  std::int32_t i = 0;
  const auto length = static_cast<std::int32_t>(phoneNumber.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(phoneNumber.data());
  while (i < length) {
    UChar32 c = 0;
    // Moves i past one whole character, so eleven Persian digits count as 11 although they take 22
    // bytes. Malformed UTF-8 gives a negative c, which must be tested before u_charType sees it.
    U8_NEXT(bytes, i, length, c);
    if (c < 0 || u_charType(c) != U_DECIMAL_DIGIT_NUMBER) return false;
    // Stops at the twelfth digit, so a long text is not read to its end.
    if (++digits > 11) return false;
  }
  return digits == 11;
}

bool ValidatorHelper::IsPhoneNumber(std::string_view number) {
  if (number.size() != 12 || number.front() != '+') return false;
  for (std::size_t i = 1; i < number.size(); ++i)
    if (!AsciiDigit(number[i])) return false;
  return true;
}

}  // namespace KelvraSDK

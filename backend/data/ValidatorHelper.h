#pragma once
// E-mail and phone-number tests of the kit.
#include <string>
#include <string_view>

namespace KelvraSDK {

class ValidatorHelper {
 public:
  // Set by IsValidEmail when the domain has no ASCII form under the IDNA rules. Shared state:
  // the e-mail test is for one thread at a time.
  static inline bool invalidEmailFormat = false;

  // The domain is first turned into its ASCII (punycode) form; then the address must be a
  // local part of letters, digits, "_" and "-" (single dots between, starting with a letter or
  // digit), "@", a label, a dot, an optional second label of 1 to 6 letters and a dot, and an
  // ending of 2 to 6 letters.
  static bool IsValidEmail(std::string_view strIn);
  // Exactly eleven decimal digits of any script (Persian digits too).
  static bool checkPhone(std::string_view phoneNumber);
  // "+" and exactly eleven digits 0 to 9.
  static bool IsPhoneNumber(std::string_view number);
};

}  // namespace KelvraSDK

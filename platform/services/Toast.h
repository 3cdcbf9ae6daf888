#pragma once
// The phone's toast, as a local stand-in: a short message over the screen for 2 s. It prints
// the route line "toast: TEXT" and shows the text on an overlay canvas that goes by itself,
// shaped as the phone's toast shapes it (the labels draw what they are given, so Persian is
// joined and ordered here). Callers pass text in logical order. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Toast {
 public:
  static constexpr float kSeconds = 2;
  static constexpr const char* kObjectName = "Toast";

  static void Show(std::string_view text);
  static const std::vector<std::string>& shown();
  static void Clear();
};

}  // namespace eng

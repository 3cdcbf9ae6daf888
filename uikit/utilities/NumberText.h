#pragma once
// The shortest decimal text that reads back as the same number ("12.3", "10", "-15").
#include <charconv>
#include <string>

namespace uikit {

inline std::string ShortestText(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

}  // namespace uikit

#pragma once
// How many times slower than a developer's machine the suite runs here: GAME_TEST_SLOWNESS,
// 1 when unset (the armhf suite under qemu-user sets it). Waits for something that only takes
// long on a slow machine scale by it; what a test asserts about the code's own timing does not.
#include <cstdlib>

namespace testsupport {

inline int Slowness() {
  static const int factor = [] {
    const char* v = std::getenv("GAME_TEST_SLOWNESS");
    const int n = v ? std::atoi(v) : 1;
    return n < 1 ? 1 : n;
  }();
  return factor;
}

// `limit` stretched by the slowness factor (for a std::chrono duration or a plain count).
template <class T>
T Scaled(T limit) {
  return limit * Slowness();
}

}  // namespace testsupport

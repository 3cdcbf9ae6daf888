#pragma once
// Static accessors for the shell's preferences.
#include <algorithm>

#include "platform/engine/PlayerPrefs.h"

class PrefsManager {
 public:
  static constexpr int kMaxCharges = 6;
  // Play charges left: the preference "LeftGames" (default 0), always 0 to 6 however it was
  // stored (an older build, a hand-edited file), so nothing indexes past the six icons. The
  // setter clamps the same way and saves at once: a spent or won charge must survive a kill.
  static int leftgames() { return std::clamp(eng::PlayerPrefs::GetInt("LeftGames", 0), 0, kMaxCharges); }
  static void setLeftgames(int value) {
    eng::PlayerPrefs::SetInt("LeftGames", std::clamp(value, 0, kMaxCharges));
    eng::PlayerPrefs::Save();
  }
};

#pragma once
// Static accessors for the shell's preferences.
#include <algorithm>

#include "platform/engine/PlayerPrefs.h"

class PrefsManager {
 public:
  // Play charges left: the preference "LeftGames" (default 0). Never below 0, however it is
  // spent: a stored negative count (from an older build) reads as 0, and a spend past the last
  // charge stores 0.
  static int leftgames() { return std::max(0, eng::PlayerPrefs::GetInt("LeftGames", 0)); }
  static void setLeftgames(int value) { eng::PlayerPrefs::SetInt("LeftGames", std::max(0, value)); }
};

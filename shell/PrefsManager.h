#pragma once
// Static accessors for the shell's preferences.
#include "platform/engine/PlayerPrefs.h"

class PrefsManager {
 public:
  // Play charges left: the preference "LeftGames" (default 0).
  static int leftgames() { return eng::PlayerPrefs::GetInt("LeftGames", 0); }
  static void setLeftgames(int value) { eng::PlayerPrefs::SetInt("LeftGames", value); }
};

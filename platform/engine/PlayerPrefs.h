#pragma once
// The key-value preference store (int, float, text), kept in "prefs.json" (mode 0600) in the
// persistent data folder. Save writes a new file and renames it over the old one, so a crash
// mid-write never leaves a damaged store. A damaged file loads as an empty store with one log
// line. The engine also writes a changed store at the end of the frame that changed it (at
// most twice a wall-clock second), so a kill or a crash after a run's end or a spent charge
// loses nothing; the game writes its preferences at events, never every frame.
#include <string>
#include <string_view>

namespace eng {

class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store now; false (and a log line) when the folder cannot be written.
  static bool Save();
  // Writes the store when it changed since the last write and the last write is at least
  // `minInterval` seconds of wall time ago (the engine's end of frame).
  static void SaveIfChanged(double minIntervalSeconds = 0.5);

  // Opens the store of a data folder (the engine does this at start and Close at the end,
  // which saves). An empty folder keeps the store in memory only.
  static void Open(const std::string& folder);
  static void Close();
  static std::string filePath();
};

}  // namespace eng

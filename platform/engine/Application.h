#pragma once
// The app's place on the device: its data folders, device facts and a few screen and quality
// settings. On this machine the facts are settings with plain defaults that tests can change.
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Application {
  // Folder for preferences and the game's own files; made if missing.
  static const std::string& persistentDataPath();
  // Folder of the packaged data (assets/).
  static const std::string& dataPath();
  static void Configure(const std::string& persistentData, const std::string& packagedData);
  // Makes the data folder (and what leads to it) when it is missing. The folder holds the
  // device id, the access token and the accounts, so one made here is its user's alone
  // (0700); one that exists is left as its owner set it. False when it cannot be made.
  static bool MakeDataFolder(const std::filesystem::path& folder);

  static std::string version;       // the app's version name
  static std::string identifier;    // the package id
  static std::string platform;      // "Android" on the phone; "LinuxPlayer" here
  static bool isEditor;
  static bool isDebugBuild;         // a development build: test addresses, more logging
  static NetworkReachability internetReachability;
  static void Quit();
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();  // what OpenURL was asked (no browser here)
};

struct SystemInfo {
  static std::string deviceUniqueIdentifier;
  static std::string deviceName;
  static std::string deviceModel;
  static std::string operatingSystem;
};

struct Screen {
  static int width;
  static int height;
  static float dpi;
  static int sleepTimeout;  // -1 never sleeps
  static constexpr int NeverSleep = -1;
};

struct QualitySettings {
  static int GetQualityLevel();
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static const std::vector<std::string>& names();
};

}  // namespace eng

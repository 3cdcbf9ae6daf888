#pragma once
// The device's network state as the game reads it (Application::internetReachability). This
// machine always has the loopback services, so the state is what the player asked for: on a
// local network unless the game runs with --offline, when the device reports no internet and
// the app takes its offline paths. Main thread only.
namespace eng {

class Reachability {
 public:
  // Reports no internet (true) or the local network again (false).
  static void SetOffline(bool offline);
  static bool offline();
};

}  // namespace eng

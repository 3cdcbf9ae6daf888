#pragma once
// The developer scene "onlinetabs": the online panel's profile tab and leaderboard tab side by
// side on one overlay canvas, to see and drive them without a race (`game --dev-scene
// onlinetabs`). Opened straight from the command line it makes the persistent services
// object itself, signs in as a guest when nobody is signed in, builds the profile and loads
// the current event's board; the toggle button is "LeaderboardToggle". Route lines:
// "leaderboard: ...", "countdown: ...".
#include <string>

namespace scenes {

class OnlineTabsScene {
 public:
  static inline const std::string kName = "onlinetabs";
  static void Build();
};

}  // namespace scenes

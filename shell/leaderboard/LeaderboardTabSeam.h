#pragma once
// What the leaderboard tab needs of the online panel that hosts it, as two hooks the panel sets
// when it is created (and clears when it goes), so the tab is built and tested without it:
// opening the panel's leaderboard tab (the result page's leaderboard button) and whether that
// tab is the selected one (the countdown reloads the board only then). Main thread only.
#include <functional>

struct LeaderboardTabSeam {
  // The panel's OnClickTabs("leaderboard"). Unset: nothing is opened.
  static inline std::function<void()> openLeaderboardTab;
  // The panel's tabType == Leaderboard. Unset: the tab counts as open while a board view is
  // active in the scene.
  static inline std::function<bool()> leaderboardTabOpen;
};

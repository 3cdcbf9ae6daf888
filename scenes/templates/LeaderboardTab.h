#pragma once
// The leaderboard tab's contents, built under a container the online panel provides (its
// `leaderboardPanel`): the countdown of the current event ("EventTime"), the toggle between
// the current and the closed event ("LeaderboardToggle"), the rows ("LeaderboardRows", laid
// out by a grid, filled from the row template "LeaderboardRow") and the player's own line
// ("MyRank", "MyName", "MyPoint"). The board loads when the panel calls GetLeaderboard.
#include "platform/engine/GameObject.h"
#include "shell/leaderboard/LeaderBoardRoot.h"

namespace scenes {

LeaderBoardRoot* BuildLeaderboardTab(eng::GameObject& parent);

}  // namespace scenes

/*
 * Holds the settings that an event's Description carries as JSON, with EventExtraData as the root
 * and the smaller records nested in it. Each record lists its JSON members in KELVRA_JSON_FIELDS,
 * so a new member must be added there too or it stays out of the JSON.
 */
#pragma once
// The extra settings of an event, sent as JSON inside the event's Description, and the small
// leaderboard records they carry.
#include <optional>
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"
#include "backend/records/MergedUserLeaderBoardId.h"
#include "backend/records/UserRankCombo.h"
#include "devtools/dates/DateTimeUtility.h"

namespace devtools {

enum class LeaderBoardTeamGridType { Horizontal = 0, Vertical = 1 };

struct LeaderBoardBarsData {
  bool showOther = false;
  float teamIndoicatorSpace = 0;
  KELVRA_JSON_FIELDS(showOther, teamIndoicatorSpace)
};

struct FanPanel {
  int numColumn = 0;
  float scaleFactor = 0;
  float xPadding = 0;
  float yPadding = 0;
  KELVRA_JSON_FIELDS(numColumn, scaleFactor, xPadding, yPadding)
};

struct LeaderBoardAwardRow {
  int start = 0;
  // Text, unlike start, so the two ends of a row cannot be compared without a conversion.
  std::string end;
  std::string price;
  KELVRA_JSON_FIELDS(start, end, price)
};

struct LeaderBoardTable {
  int Id = 0;
  std::vector<LeaderBoardAwardRow> AwardsRows;
  KELVRA_JSON_FIELDS(Id, AwardsRows)
};

// A stand-alone row record; no other record holds one.
struct LeaderBoardTeamRow {
  int id = 0;
  std::string key;
  int puckId = 0;
  int leaderBoardId = 0;
  std::string lColor;
  std::string hColor;
  KELVRA_JSON_FIELDS(id, key, puckId, leaderBoardId, lColor, hColor)
};

struct EventExtraData {
  int MaximumDailyMatch = 0;
  std::vector<float> WinStreakCombo;
  // The leading colons name the global type; without them the member, which has the same name,
  // would clash with it inside this struct.
  std::vector<::UserRankCombo> UserRankCombo;
  // Starts empty, which keeps missing bar settings distinct from settings that are all zero.
  std::optional<LeaderBoardBarsData> BarData;
  LeaderBoardTeamGridType teamLeaderboardsTpe = LeaderBoardTeamGridType::Horizontal;
  std::optional<FanPanel> FanData;
  std::vector<LeaderBoardTable> awardsTable;
  std::optional<MergedUserLeaderBoardId> mergedUserLeaderboardId;
  std::optional<MergedUserLeaderBoardId> mergedClubLeaderboardId;
  // Not in JSON.
  int TodayMatchQuota = 0;
  // DateTime counts milliseconds, so Unix seconds must be converted first: 1700000000 seconds is
  // 1700000000000 ticks.
  std::optional<DateTime> StartDate;
  std::optional<DateTime> EndDate;

  KELVRA_JSON_FIELDS(MaximumDailyMatch, WinStreakCombo, UserRankCombo, BarData, teamLeaderboardsTpe, FanData,
                     awardsTable, mergedUserLeaderboardId, mergedClubLeaderboardId)
};

}  // namespace devtools

#pragma once
// Leaderboard events: 30-day periods counted from 2019-07-31 00:00 UTC (day 0 of event 1).
// Two boards alternate by the event number's parity: odd events are board 1 ("Ldr1", fed by
// "Prm1"), even events board 2 ("Ldr2", fed by "Prm2").
#include <cstdint>
#include <optional>
#include <string_view>

namespace srv {

inline constexpr std::int64_t kFirstEventStart = 1564531200;  // 2019-07-31 00:00:00 UTC
inline constexpr std::int64_t kEventSeconds = 30 * 86400;

// The event running at this time (floor arithmetic; times before the first event give 0 or less).
std::int64_t EventAt(std::int64_t unixSeconds);
std::int64_t EventStart(std::int64_t event);
// 1 for odd events, 2 for even ones.
int BoardOfEvent(std::int64_t event);

// The board a sync key ("Ldr1", "Ldr2") or a score key ("Prm1", "Prm2") names: 1 or 2; no value
// for anything else.
std::optional<int> BoardOfSyncKey(std::string_view syncKey);
std::optional<int> BoardOfScoreKey(std::string_view parameterKey);

// The event a board key names at this time: the running event when the parities agree, else
// the one just closed. The game works the event out with single-float arithmetic, which
// counts the next event up to about half a minute early; a key for the next event asked
// within a minute of its start therefore names that next event.
std::int64_t EventOfBoard(int board, std::int64_t unixSeconds);

}  // namespace srv

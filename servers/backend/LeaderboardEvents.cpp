/*
 * Maps times to numbered events and events to boards by arithmetic alone, keeping no state.
 */
#include "servers/backend/LeaderboardEvents.h"

namespace srv {
namespace {

constexpr std::int64_t kEarlyKeySeconds = 60;

// Division truncates toward zero, so one second before the first event -1 / kEventSeconds is 0;
// stepping down to -1 makes EventAt give 0, not 1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::int64_t EventAt(std::int64_t unixSeconds) {
  return FloorDiv(unixSeconds - kFirstEventStart, kEventSeconds) + 1;
}

std::int64_t EventStart(std::int64_t event) {
  return kFirstEventStart + (event - 1) * kEventSeconds;
}

int BoardOfEvent(std::int64_t event) { return event % 2 != 0 ? 1 : 2; }

std::optional<int> BoardOfSyncKey(std::string_view syncKey) {
  if (syncKey == "Ldr1") return 1;
  if (syncKey == "Ldr2") return 2;
  return std::nullopt;
}

std::optional<int> BoardOfScoreKey(std::string_view parameterKey) {
  if (parameterKey == "Prm1") return 1;
  if (parameterKey == "Prm2") return 2;
  return std::nullopt;
}

std::int64_t EventOfBoard(int board, std::int64_t unixSeconds) {
  const std::int64_t running = EventAt(unixSeconds);
  if (BoardOfEvent(running) == board) return running;
  // While event 3 runs, board 2 means event 4 from 60 seconds before its start, and event 2 until
  // then.
  if (EventStart(running + 1) - unixSeconds <= kEarlyKeySeconds) return running + 1;
  return running - 1;
}

}  // namespace srv

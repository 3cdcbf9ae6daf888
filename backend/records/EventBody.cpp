/*
 * Fills an event prize and derives its title and source from the keys it was given. The long Init
 * stores its arguments, leaves Rank and Point alone and ends in the plain Init, which does the
 * deriving.
 */
#include "backend/records/EventBody.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Debug.h"

namespace KelvraSDK {

void EventBody::Init(int id, std::string prizeSourceKey, std::string Title, std::string prize,
                     std::string leaderBoardKey) {
  Id = id;
  PrizeSourceKey = std::move(prizeSourceKey);
  EventTitle = std::move(Title);
  PrizeValue = std::move(prize);
  LeaderBoardKey = std::move(leaderBoardKey);
  Init();
}

void EventBody::Init() {
  if (LeaderBoardKey == "Mission") EventTitle = "Mission";
  std::string key = PrizeSourceKey;
  // Lowers a copy, so "Coin" and "COIN" both match while PrizeSourceKey keeps its spelling.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (key == "coin") {
    PrizeSourceId = SourceType::Coin;
  } else if (key == "medal") {
    PrizeSourceId = SourceType::Medal;
  } else {
    // An empty key ends here too.
    PrizeSourceId = SourceType::None;
    eng::Debug::LogError(
        "PrizeSourceId is set to None on EventBody at notificationcontroller because PrizeSourceKey=" +
        PrizeSourceKey);
  }
}

}  // namespace KelvraSDK

#pragma once
// An event prize.
#include <string>

#include "backend/data/JsonMapper.h"
#include "backend/records/SourceType.h"

namespace KelvraSDK {

struct EventBody {
  int Id = 0;
  int Rank = 0;
  int Point = 0;
  std::string EventTitle;
  std::string PrizeValue;
  SourceType PrizeSourceId = SourceType::None;
  std::string PrizeSourceKey;
  std::string LeaderBoardKey;

  // Fills the prize and normalises it as Init() does.
  void Init(int id, std::string prizeSourceKey, std::string Title, std::string prize,
            std::string leaderBoardKey);
  // A mission's title is "Mission"; the source follows its key (coin, medal, else none).
  void Init();

  KELVRA_JSON_FIELDS(Id, Rank, Point, EventTitle, PrizeValue, PrizeSourceId, PrizeSourceKey,
                     LeaderBoardKey)
};

}  // namespace KelvraSDK

#pragma once
// The reply records of the backend's match-prediction service, read and written with the
// kit's JSON mapper (keys matched without regard to case; nulls and unknown keys skipped).
#include <cstdint>
#include <string>
#include <vector>

#include "backend/data/JsonMapper.h"

namespace PredictionModels {

// The base of every record below but the board answer.
struct PredictionBaseModel {
  virtual ~PredictionBaseModel() = default;
};

// One prediction of the player.
struct PredictionMineModel : PredictionBaseModel {
  std::string Title;
  std::int32_t OccurrenceDate = 0;  // Unix seconds
  std::int32_t HomeClubId = 0;
  std::string HomeClubName;
  std::int32_t HomeClubPredictedScore = 0;
  std::int32_t HomeClubResultScore = 0;
  std::int32_t AwayClubId = 0;
  std::string AwayClubName;
  std::int32_t AwayClubPredictedScore = 0;
  std::int32_t AwayClubResultScore = 0;
  std::int32_t Series = 0;
  std::int32_t Point = -1;
  KELVRA_JSON_FIELDS(Title, OccurrenceDate, HomeClubId, HomeClubName, HomeClubPredictedScore, HomeClubResultScore,
                     AwayClubId, AwayClubName, AwayClubPredictedScore, AwayClubResultScore, Series, Point)
};

// A match open for prediction.
struct PredictionMatchModel : PredictionBaseModel {
  std::int32_t id = 0;
  std::int32_t EventId = 0;
  std::string Title;
  std::string EventTitle;
  std::int32_t HomeClubId = 0;
  std::string HomeClubName;
  std::int32_t AwayClubId = 0;
  std::string AwayClubName;
  std::string Description;
  std::string Thumbnail;
  std::string Image;
  std::string Prioriry;
  std::int32_t OccurrenceDate = 0;      // Unix seconds
  std::int32_t PredictionDeadline = 0;  // Unix seconds
  bool isPredicted = false;
  KELVRA_JSON_FIELDS(id, EventId, Title, EventTitle, HomeClubId, HomeClubName, AwayClubId, AwayClubName, Description,
                     Thumbnail, Image, Prioriry, OccurrenceDate, PredictionDeadline, isPredicted)
};

// One row of the prediction board.
struct PredictionLeaderboardModel : PredictionBaseModel {
  std::string NickName;
  std::string Phone;
  eng::Json Provider;  // any JSON value
  std::int32_t Rank = 0;
  std::int32_t Point = 0;
  std::int32_t PredictionCount = 0;
  std::int32_t FullPointCount = 0;
  KELVRA_JSON_FIELDS(NickName, Phone, Provider, Rank, Point, PredictionCount, FullPointCount)
};

struct PredictionEventModel : PredictionBaseModel {
  std::int32_t Id = 0;
  std::string Title;
  std::string description;
  std::string Thumbnail;
  std::string Image;
  std::int32_t Priority = 0;
  std::int64_t StartedAt = 0;
  std::int64_t EndedAt = 0;
  KELVRA_JSON_FIELDS(Id, Title, description, Thumbnail, Image, Priority, StartedAt, EndedAt)
};

struct MyPosition {
  std::int32_t myRank = 0;
  std::int32_t myPoint = 0;
  KELVRA_JSON_FIELDS(myRank, myPoint)
};

// The board answer.
struct MergedPredictionLeaderBoardItemModel {
  MyPosition myPosition;
  std::vector<PredictionLeaderboardModel> LeaderBoardPoints;
  KELVRA_JSON_FIELDS(myPosition, LeaderBoardPoints)
};

struct PredictionCountModel : PredictionBaseModel {
  std::int64_t MatchCount = 0;
  std::int64_t TotalPredicted = 0;
  KELVRA_JSON_FIELDS(MatchCount, TotalPredicted)
};

// One most-predicted result of a match.
struct MostPredictionModel : PredictionBaseModel {
  std::int64_t HomeClubId = 0;
  std::string HomeClubName;
  std::int64_t HomeClubScore = 0;
  std::int64_t AwayClubId = 0;
  std::string AwayClubName;
  std::int64_t AwayClubScore = 0;
  std::int64_t Occurrence = 0;  // how many predictions named this result
  KELVRA_JSON_FIELDS(HomeClubId, HomeClubName, HomeClubScore, AwayClubId, AwayClubName, AwayClubScore, Occurrence)
};

}  // namespace PredictionModels

#pragma once
// Offline sample records of the prediction service, for screens built without a server.
#include <memory>
#include <vector>

#include "devtools/football/PredictionModels.h"

class FillJsonOffline {
 public:
  enum class PredictionModelType { Mine = 0, Math = 1, Leaderboard = 2, Count = 3, Most = 4, Event = 5 };

  // One record of the kind; Event and unknown kinds give a plain base record.
  static std::unique_ptr<PredictionModels::PredictionBaseModel> fillJson(PredictionModelType type);
  // Ten matches for Math, three results for Most, an empty list for every other kind.
  static std::vector<std::unique_ptr<PredictionModels::PredictionBaseModel>> fillListJson(PredictionModelType type);
};

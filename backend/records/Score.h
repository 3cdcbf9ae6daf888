#pragma once
// A score to post. The kit sends Point, ParameterKey, TraceId and Timestamp as body keys;
// SendStatus stays on the device.
#include <cstdint>
#include <string>

#include "backend/data/DbRecord.h"
#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

class Score : public DbRecord<Score> {
 public:
  enum class Status { SENT = 1, PEND = 0, FAILED = -1 };

  int TraceId = 0;
  std::string Point;
  std::string ParameterKey;
  std::int64_t Timestamp = 0;  // Unix seconds
  int SendStatus = static_cast<int>(Status::PEND);

  Score() = default;
  // Stamped with the current time.
  Score(std::string paramKey, std::string value);

  KELVRA_JSON_FIELDS(TraceId, Point, ParameterKey, Timestamp, SendStatus)
};

}  // namespace KelvraSDK

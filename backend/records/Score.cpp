/*
 * Builds a pending score stamped with the current Unix time. TraceId and Timestamp come from
 * separate clock reads, so they can differ when a second passes between them.
 */
#include "backend/records/Score.h"

#include <chrono>

namespace KelvraSDK {
namespace {

std::int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Score::Score(std::string paramKey, std::string value)
    : TraceId(static_cast<int>(UnixSeconds())),
      Point(std::move(value)),
      ParameterKey(std::move(paramKey)),
      Timestamp(UnixSeconds()),
      SendStatus(static_cast<int>(Status::PEND)) {}

}  // namespace KelvraSDK

/*
 * Turns the system clock into whole seconds and draws six-digit numbers from the engine's random
 * source, holding no state.
 */
#include "backend/data/Utils.h"

#include <chrono>

#include "platform/engine/Engine.h"

namespace KelvraSDK {

int Utils::GetTimeStamp() {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

int Utils::RandomNumber() { return eng::Random::Range(100000, 999999); }

}  // namespace KelvraSDK

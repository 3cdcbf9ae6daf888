#pragma once
// The vehicle package's virtual input axes: the touch controls publish "Vertical" and
// "Horizontal" here, and the car controller reads its axes through it. An axis nobody has
// published reads as the engine's own input axis (keyboard).
#include <string>
#include <string_view>

namespace eng {

class VirtualInput {
 public:
  // Values are clamped to -1..1; a non-finite value is refused with a log line.
  static void SetAxis(std::string_view name, float value);
  static float GetAxis(std::string_view name);
  static bool HasAxis(std::string_view name);
  static void ClearAxis(std::string_view name);
  static void ClearAll();
};

}  // namespace eng

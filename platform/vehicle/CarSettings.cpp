/*
 * Builds the shared settings on first use; a reset overwrites that same object.
 */
#include "platform/vehicle/CarSettings.h"

namespace eng {

CarSettings& CarSettings::Instance() {
  static CarSettings settings;
  return settings;
}

void CarSettings::ResetToDefaults() { *this = CarSettings(); }

}  // namespace eng

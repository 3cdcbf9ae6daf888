/*
 * Keeps published axis values in one process-wide map that overrides the engine's input by name.
 * Whether a name is present, not its value, decides which source a read uses.
 */
#include "platform/vehicle/VirtualInput.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"

namespace eng {

namespace {
std::map<std::string, float, std::less<>>& Axes() {
  static std::map<std::string, float, std::less<>> axes;
  return axes;
}
}  // namespace

void VirtualInput::SetAxis(std::string_view name, float value) {
  // std::clamp lets NaN through, so it has to be stopped before the store.
  if (!std::isfinite(value)) {
    Debug::LogError("VirtualInput: refused a non-finite value for the axis \"" + std::string(name) + "\"");
    return;
  }
  auto& axes = Axes();
  auto it = axes.find(name);
  if (it == axes.end()) it = axes.emplace(std::string(name), 0.0f).first;
  it->second = std::clamp(value, -1.0f, 1.0f);
}

float VirtualInput::GetAxis(std::string_view name) {
  auto& axes = Axes();
  auto it = axes.find(name);
  // A published 0 still hides the engine's axis until the entry is cleared.
  return it != axes.end() ? it->second : Input::GetAxis(name);
}

bool VirtualInput::HasAxis(std::string_view name) { return Axes().count(name) > 0; }

void VirtualInput::ClearAxis(std::string_view name) {
  auto& axes = Axes();
  auto it = axes.find(name);
  if (it != axes.end()) axes.erase(it);
}

void VirtualInput::ClearAll() { Axes().clear(); }

}  // namespace eng

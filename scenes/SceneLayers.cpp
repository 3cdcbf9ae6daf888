/*
 * Finds a layer by name or claims the lowest unnamed one from 8 to 31, leaving the first eight
 * alone.
 */
#include "scenes/SceneLayers.h"

#include <stdexcept>
#include <string>

namespace scenes {

int EnsureLayer(eng::Engine& engine, const char* name) {
  int l = engine.NameToLayer(name);
  if (l >= 0) return l;
  for (int i = 8; i < 32; ++i)
    if (engine.LayerToName(i).empty()) {
      engine.SetLayerName(i, name);
      return i;
    }
  throw std::runtime_error(std::string("no free layer for ") + name);
}

}  // namespace scenes

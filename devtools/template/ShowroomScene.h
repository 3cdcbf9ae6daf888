#pragma once
// The developer scene "showroom" (`game --dev-scene showroom`): the car-game template's main
// menu with its vehicle showroom, coin purchases, sound and graphics buttons. Buying or
// selecting a car here writes what the next solo run spawns.
#include <string>

namespace devtools {

class ShowroomScene {
 public:
  static inline const std::string kName = "showroom";
  static void Build();
};

}  // namespace devtools

#pragma once
// The developer scene "testsdk": the backend kit's test screen with its sidebar, panels,
// input fields and test buttons on one overlay canvas. Opened by name (`game --dev-scene
// testsdk`), outside the game's four build indices. Opened straight from the command line it
// finds no start scene before it, so it makes the persistent services object (kit, request
// helper, transport) itself when there is none.
#include <string>

namespace devtools {

class TestSdkScene {
 public:
  static inline const std::string kName = "testsdk";
  // Setting: the game id the kit signs in with when this scene makes the services object.
  static inline int kitGameId = 4711;

  // Builds the scene's objects into the scene being loaded.
  static void Build();
};

}  // namespace devtools

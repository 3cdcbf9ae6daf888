#include "scenes/SceneRegistry.h"

namespace scenes {

void RegisterAll(eng::Engine& engine) {
  // The subsystems fill these scenes as they are built; until then they load empty.
  engine.RegisterScene(0, "Start", [] {});
  engine.RegisterScene(1, "NewMenu", [] {});
  engine.RegisterScene(2, "Gameplay", [] {});
  engine.RegisterScene(3, "Intro", [] {});
}

}  // namespace scenes

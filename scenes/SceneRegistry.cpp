#include "scenes/SceneRegistry.h"

#include "scenes/GameplayScene.h"

namespace scenes {

void RegisterAll(eng::Engine& engine) {
  // The subsystems fill these scenes as they are built; until then they load empty.
  engine.RegisterScene(0, "Start", [] {});
  engine.RegisterScene(1, "NewMenu", [] {});
  RegisterGameplay(engine);
  engine.RegisterScene(3, "Intro", [] {});
}

}  // namespace scenes

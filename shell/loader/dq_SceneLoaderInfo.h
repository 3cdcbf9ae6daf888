#pragma once
// One loadable scene as the loader's settings asset lists it: the scene's name, the title and
// description the loading screen shows, and the pictures it rotates behind them.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Sprite.h"

namespace Dremmon::SceneLoader {

struct dq_SceneLoaderInfo {
  std::string SceneName = "Scene Name";
  std::string DisplayName = "Display Name";
  std::string Description;
  std::vector<std::shared_ptr<eng::Sprite>> Backgrounds;
};

}  // namespace Dremmon::SceneLoader

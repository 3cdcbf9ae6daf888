#pragma once
// Static access to the scene loader: its settings asset, the loader of the running scene and
// the asynchronous scene loads it starts.
#include <memory>
#include <string_view>

#include "platform/engine/Engine.h"
#include "shell/loader/dq_SceneLoaderManager.h"

namespace Dremmon::SceneLoader {

class dq_SceneLoader;

struct dq_SceneLoaderUtils {
  // The packaged asset "SceneLoaderManager"; null, with a warning, when it is not packaged.
  static std::shared_ptr<dq_SceneLoaderManager> GetSceneLoaderManager();
  // The loader of the loaded scenes; null, with a warning, when there is none.
  static dq_SceneLoader* GetLoader();
  // Starts loading a scene in place of the loaded ones; null for an unknown scene.
  static std::shared_ptr<eng::AsyncOperation> LoadLevelAsync(std::string_view scene);
  static std::shared_ptr<eng::AsyncOperation> LoadLevelAsync(int buildIndex);
};

}  // namespace Dremmon::SceneLoader

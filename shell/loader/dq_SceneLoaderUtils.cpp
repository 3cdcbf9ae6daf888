/*
 * Thin static wrappers around the engine's resource lookup, object search and asynchronous scene
 * loading. The two lookups add a warning when they find nothing, and results are passed on
 * unchanged, null included, so callers have to test them.
 */
#include "shell/loader/dq_SceneLoaderUtils.h"

#include "platform/engine/Debug.h"
#include "shell/loader/dq_SceneLoader.h"

namespace Dremmon::SceneLoader {

std::shared_ptr<dq_SceneLoaderManager> dq_SceneLoaderUtils::GetSceneLoaderManager() {
  auto manager = eng::Resources::Load<dq_SceneLoaderManager>("SceneLoaderManager");
  if (!manager) eng::Debug::LogWarning("Not found any scene loader manager in resources folder!");
  return manager;
}

// Searches anew on each call and caches nothing; the returned pointer does not own the loader.
dq_SceneLoader* dq_SceneLoaderUtils::GetLoader() {
  auto* loader = eng::FindObjectOfType<dq_SceneLoader>();
  if (!loader) eng::Debug::LogWarning("Don't have any scene loader in this scene.");
  return loader;
}

std::shared_ptr<eng::AsyncOperation> dq_SceneLoaderUtils::LoadLevelAsync(std::string_view scene) {
  return eng::SceneManager::LoadSceneAsync(scene);
}

std::shared_ptr<eng::AsyncOperation> dq_SceneLoaderUtils::LoadLevelAsync(int buildIndex) {
  return eng::SceneManager::LoadSceneAsync(buildIndex);
}

}  // namespace Dremmon::SceneLoader

/*
 * Looks up a scene's record by exact, case-sensitive name, going through the list from the front.
 */
#include "shell/loader/dq_SceneLoaderManager.h"

#include "platform/engine/Debug.h"

namespace Dremmon::SceneLoader {

// The result points into SceneList, so it is valid only as long as that list is not changed.
const dq_SceneLoaderInfo* dq_SceneLoaderManager::GetSceneInfo(std::string_view scene) const {
  for (const dq_SceneLoaderInfo& info : SceneList)
    if (info.SceneName == scene) return &info;
  eng::Debug::Log("Not found any scene with this name: " + std::string(scene));
  return nullptr;
}

}  // namespace Dremmon::SceneLoader

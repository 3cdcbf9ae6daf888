#pragma once
// The loader's settings asset (packaged resource "SceneLoaderManager"): the scene records and
// the tips the loading screen cycles through.
#include <string>
#include <string_view>
#include <vector>

#include "shell/loader/dq_SceneLoaderInfo.h"

namespace Dremmon::SceneLoader {

class dq_SceneLoaderManager {
 public:
  std::vector<dq_SceneLoaderInfo> SceneList;
  std::vector<std::string> TipsList;

  // The first record named `scene`; null, with a line, when none is.
  const dq_SceneLoaderInfo* GetSceneInfo(std::string_view scene) const;
  bool HasTips() const { return !TipsList.empty(); }
};

}  // namespace Dremmon::SceneLoader

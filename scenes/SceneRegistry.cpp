#include "scenes/SceneRegistry.h"

#include "devtools/template/ShowroomScene.h"
#include "devtools/template/arena/ArenaScene.h"
#include "devtools/testsdk/TestSdkScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/IntroScene.h"
#include "scenes/OnlineTabsScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/StartScene.h"
#include "uikit/utilities/UIToolkitAdditions.h"

namespace scenes {

void RegisterAll(eng::Engine& engine) {
  // The game's label and tooltip additions (Persian shaping, fonts by language, alignment by
  // language) go in before any scene builds a label.
  UIToolkitAdditions::Install();
  // The subsystems fill these scenes as they are built; until then they load empty.
  RegisterStart(engine);
  RegisterMainMenu(engine);
  RegisterGameplay(engine);
  RegisterIntro(engine);
  engine.RegisterScene(kTestSdkSceneIndex, devtools::TestSdkScene::kName, devtools::TestSdkScene::Build);
  engine.RegisterScene(kShowroomSceneIndex, devtools::ShowroomScene::kName, devtools::ShowroomScene::Build);
  engine.RegisterScene(kOnlineTabsSceneIndex, OnlineTabsScene::kName, OnlineTabsScene::Build);
  devtools::ArenaScene::RegisterTemplates(engine);
  engine.RegisterScene(kArenaSceneIndex, devtools::ArenaScene::kName, devtools::ArenaScene::Build);
}

std::optional<int> DevSceneIndex(std::string_view name) {
  if (name == devtools::TestSdkScene::kName) return kTestSdkSceneIndex;
  if (name == devtools::ShowroomScene::kName) return kShowroomSceneIndex;
  if (name == OnlineTabsScene::kName) return kOnlineTabsSceneIndex;
  if (name == devtools::ArenaScene::kName) return kArenaSceneIndex;
  return std::nullopt;
}

}  // namespace scenes

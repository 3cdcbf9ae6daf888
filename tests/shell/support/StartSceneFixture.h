#pragma once
// The real start scene (its builder from scenes/) against the in-process backend, with an
// empty scene 1 standing in for the main menu.
#include <string>

#include "platform/engine/Input.h"
#include "platform/services/GameServices.h"
#include "platform/text/Localization.h"
#include "platform/ui/canvas/Button.h"
#include "scenes/StartScene.h"
#include "shell/menu/DialogMenu.h"
#include "shell/menu/LoadingMenu.h"
#include "shell/menu/LoginMenu.h"
#include "shell/support/ShellFixture.h"

namespace testsupport {

class StartSceneTest : public ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    eng::Localization::Instance().LoadFolder(std::string(std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".") +
                                             "/assets/localization");
    RegisterScenes();
  }
  void TearDown() override {
    // The bootstrap switches the process-wide log by its developer flag; later tests read it.
    eng::Debug::setLogEnabled(true);
    eng::Localization::Reset();
    ShellTest::TearDown();
  }
  void RegisterScenes() {
    scenes::RegisterStart(engine());
    engine().RegisterScene(1, "NewMenu", [] {});
  }
  void RestartProgram() {
    Restart();
    RegisterScenes();
  }
  void LoadStart() { ASSERT_TRUE(engine().LoadSceneNow(0)); }
  std::string Scene() { return engine().activeScene().name; }
  bool ReachesMainMenu(double seconds = 10) {
    return WaitFor([&] { return Scene() == "NewMenu"; }, seconds);
  }

  // Clicks the active button of that name, as a tap would.
  bool Tap(const std::string& name) {
    eng::GameObject* go = eng::GameObject::Find(name);
    if (!go) return false;
    auto* button = go->GetComponent<eng::Button>();
    if (!button) return false;
    button->Press();
    return true;
  }
  MenuSystem::Menu::DialogMenu* Dialog() { return MenuSystem::Menu::Menu<MenuSystem::Menu::DialogMenu>::Instance(); }
  bool DialogOpen() { return MenuSystem::Menu::Menu<MenuSystem::Menu::DialogMenu>::isOpen; }
  bool LoginOpen() { return MenuSystem::Menu::Menu<MenuSystem::Menu::LoginMenu>::isOpen; }
  void PressEscape() {
    eng::Input::SetKey(eng::KeyCode::Escape, true);
    Frames(1);
    eng::Input::SetKey(eng::KeyCode::Escape, false);
    Frames(1);
  }
  int Requests(const eng::LogCapture& log, const std::string& path) {
    int n = 0;
    for (const auto& line : log.lines())
      if (line.text.find("Asked url=") != std::string::npos && line.text.find(path) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace testsupport

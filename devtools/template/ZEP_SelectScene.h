#pragma once
// A scene-select button: hands its scene name to the template menu.
#include <string>

#include "devtools/template/ZEP_MenuHandlerMainMenu.h"

class ZEP_SelectScene : public eng::MonoBehaviour {
 public:
  std::string sceneName = "Scene Name";
  void OnClick() {
    if (auto* menu = ZEP_MenuHandlerMainMenu::Instance()) menu->SelectScene(sceneName);
  }
};

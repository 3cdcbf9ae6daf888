#pragma once
// The main menu on the stack; it has no behaviour of its own.
#include "uikit/menus/SimpleMenu.h"

namespace MenuSystem::Menu {

class MainMenu : public SimpleMenu<MainMenu> {
 protected:
  void Start() override {}
  void Update() override {}
};

}  // namespace MenuSystem::Menu

#pragma once
// A motion that animates nothing and completes at once: lets a tree node wait for its
// children or group them.
#include "uikit/motions/MenuMotion.h"

namespace MenuSystem::Menu::Motion {

class StopMotion : public MenuMotion {
 public:
  void Revert() override {}
  void InitInAction() override {}
  void InAction() override { CompleteNow(); }
  void InitOutAction() override {}
  void OutAction() override { CompleteNow(); }
  void Init() override {}
};

}  // namespace MenuSystem::Menu::Motion

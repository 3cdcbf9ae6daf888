/*
 * Holds a menu's identity, its closing rules, its open and close animation names and its tweeners
 * as plain data, with no method here that acts on them.
 */
#pragma once
// An empty menu component: its settings only.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/ui/tweens/UITweener.h"

class AnimatedMenu : public eng::MonoBehaviour {
 public:
  enum class OpenState { Opening = 0, Opened = 1, Closing = 2, Closed = 3 };

  std::string menuId;
  bool destroyWhenClosed = false;
  bool mustStayOpened = false;
  std::vector<std::string> openAnimations, closeAnimations;  // animation clip names
  eng::Ref<eng::UITweener> tweener, secondaryTweener;
  bool useDefaultIfNoTweener = false;
};

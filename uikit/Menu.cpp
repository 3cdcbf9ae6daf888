/*
 * Finds a menu's canvas on its own object at each call.
 */
#include "uikit/Menu.h"

#include "platform/ui/Canvas.h"

namespace MenuSystem::Menu {

eng::Canvas* Menu<void>::canvas() const { return GetComponent<eng::Canvas>(); }

}  // namespace MenuSystem::Menu

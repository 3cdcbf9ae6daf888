/*
 * Looks up a menu's canvas at each call, caching nothing.
 */
#include "uikit/menus/Menu.h"

#include "platform/ui/canvas/Canvas.h"

namespace MenuSystem::Menu {

eng::Canvas* Menu<void>::canvas() const { return GetComponent<eng::Canvas>(); }

}  // namespace MenuSystem::Menu

/*
 * Puts the game's label additions and panel spring into the toolkit.
 */
#include "uikit/UIToolkitAdditions.h"

#include "uikit/SpringPanel.h"
#include "uikit/UILabelAdditions.h"

void UIToolkitAdditions::Install() {
  UILabelAdditions::Install();
  SpringPanel::InstallBeginHook();
}

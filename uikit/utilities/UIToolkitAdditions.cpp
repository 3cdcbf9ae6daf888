/*
 * Runs the label and panel spring installers; it keeps no state itself.
 */
#include "uikit/utilities/UIToolkitAdditions.h"

#include "uikit/carousel/SpringPanel.h"
#include "uikit/utilities/UILabelAdditions.h"

void UIToolkitAdditions::Install() {
  UILabelAdditions::Install();
  SpringPanel::InstallBeginHook();
}

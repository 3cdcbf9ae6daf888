/*
 * Swaps the profile contents and the nickname box, hiding one as the other shows. Each reference
 * is checked on its own, so a missing one skips only its own step.
 */
#include "online/lobby/showChangeName.h"

#include "online/lobby/OnlinePanelManager.h"
#include "platform/engine/Route.h"
#include "platform/text/PersianShaper.h"
#include "platform/ui/canvas/Text.h"
#include "shell/UserDataInit.h"

using namespace eng;

void showChangeName::changeName() {
  if (OnlinePanelManager* panel = OnlinePanelManager::instance.get())
    if (panel->profilePanel) panel->profilePanel->SetActive(false);
  if (_name) _name->SetActive(true);
  // Filled on each opening, so a nickname changed since the last one shows.
  if (txt)
    if (auto* label = txt->GetComponent<Text>())
      label->setText(PersianShaper::ShapeMultiLine(UserDataInit::playerNickName, DigitMode::Keep));
  Route::Panel("online change name");
}

void showChangeName::HideChangeName() {
  if (OnlinePanelManager* panel = OnlinePanelManager::instance.get())
    if (panel->profilePanel) panel->profilePanel->SetActive(true);
  if (_name) _name->SetActive(false);
}

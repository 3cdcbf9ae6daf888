/*
 * Opens the quit panel on Escape, then either quits or plays the closing animation while a
 * coroutine waits to hide the panel.
 */
#include "shell/menu/widgets/CloseGame.h"

#include "platform/engine/Route.h"
#include "shell/menu/widgets/RullsPopup.h"

using namespace eng;

void CloseGame::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape) || !closePanel) return;
  if (closePanel->activeInHierarchy() || RullsPopup::popupShow) return;
  closePanel->SetActive(true);
  Route::Panel(closePanel->name());
}

void CloseGame::ClosingGame(bool close) {
  if (close) {
    Application::Quit();
    return;
  }
  if (closePanelAnimation) closePanelAnimation->Play("PopupBack", -1, 0);
  // A second "no" during the animation restarts it from 0, so the earlier wait is dropped;
  // otherwise it would hide the panel midway through the new run.
  StopAllCoroutines();
  StartCoroutine(HideAfterAnimation());
}

Coroutine CloseGame::HideAfterAnimation() {
  // The closing state's length, or at once without an animator.
  float length = 0;
  if (closePanelAnimation && closePanelAnimation->runtimeAnimatorController())
    length = closePanelAnimation->GetCurrentAnimatorStateInfo().length;
  if (length > 0) co_await WaitForSeconds{length};
  if (closePanel) closePanel->SetActive(false);
}

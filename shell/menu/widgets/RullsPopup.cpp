/*
 * Shows and hides the rules panel and keeps the shared popupShow flag, which outlasts the panel by
 * a timed coroutine.
 */
#include "shell/menu/widgets/RullsPopup.h"

using namespace eng;

void RullsPopup::OpenPopup() {
  if (popup) popup->SetActive(true);
  popupShow = true;
}

void RullsPopup::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  if (popup) popup->SetActive(false);
  StartCoroutine(ClearLater());
}

Coroutine RullsPopup::ClearLater() {
  co_await WaitForSeconds{0.5f};
  popupShow = false;
}

#include "devtools/football/PopupRow.h"

using namespace eng;

PopupRow::PopupRow() {
  RegisterMethod("Hide", [this] { Hide(); });
}

void PopupRow::Show(const std::string& message, std::int32_t autoHide) {
  if (isVisible) {
    list_.emplace_back([this, message, autoHide] { Show(message, autoHide); });
    return;
  }
  if (Message) Message->setText(message);
  if (Activator) Activator->Play(true);
  isVisible = true;
  if (autoHide > 0) Invoke("Hide", static_cast<float>(autoHide));
}

void PopupRow::Hide() {
  CancelInvoke();
  if (!isVisible) return;
  if (!target) {
    if (Activator) Activator->Play(false);
    Closed();  // nothing to wait for
    return;
  }
  // Listening before the closing starts: a motion cut short in the frame it opened finishes
  // inside Play, and a row that missed it would stay open with its queue stuck.
  target->onFinished.Set([this] { Closed(); });
  if (Activator) Activator->Play(false);
}

void PopupRow::Closed() {
  isVisible = false;
  if (target) target->onFinished.Clear();
  if (list_.empty()) {
    Debug::Log("empty list");
    return;
  }
  auto next = std::move(list_.front());
  list_.pop_front();
  next();
}

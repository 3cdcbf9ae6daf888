/*
 * Shows a message by activating content and filling infoText, and hides it from a coroutine;
 * Instance looks the handler up on demand and may return null.
 */
#include "devtools/template/ZEP_Error.h"

using namespace eng;

ZEP_Error* ZEP_Error::Instance() {
  if (!instance_) instance_ = FindObjectOfType<ZEP_Error>();
  return instance_.get();
}

void ZEP_Error::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

void ZEP_Error::ShowError(const std::string& info, ErrorType) {
  if (content) content->SetActive(true);
  if (infoText) infoText->setText(info);
}

void ZEP_Error::Close() { StartCoroutine(CloseLater()); }

Coroutine ZEP_Error::CloseLater() {
  co_await WaitForSeconds{3};
  if (content) content->SetActive(false);
}

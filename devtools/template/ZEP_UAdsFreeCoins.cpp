/*
 * Decides once, at start, whether the button stays: the settings are tested first, and the
 * connection only when they allow it.
 */
#include "devtools/template/ZEP_UAdsFreeCoins.h"

#include "devtools/template/ZEP_CheckInternetConnection.h"
#include "run/ZEP_Properties.h"

using namespace eng;

void ZEP_UAdsFreeCoins::Start() {
  auto props = ZEP_Properties::Instance();
  if (!props || !props->useAdsForFreeCoins) {
    setEnabled(false);
    gameObject()->SetActive(false);
    return;
  }
  if (!ZEP_CheckInternetConnection::Instance()->hasConnection) gameObject()->SetActive(false);
}

/*
 * Runs once at start; missing settings count as switched off and hide the panel.
 */
#include "devtools/template/ZEP_UAdsWatchVideoToContinue.h"

#include "run/ZEP_Properties.h"

void ZEP_UAdsWatchVideoToContinue::Start() {
  auto props = ZEP_Properties::Instance();
  if (props && props->useAdsForContinueTheGame) return;
  setEnabled(false);
  gameObject()->SetActive(false);
}

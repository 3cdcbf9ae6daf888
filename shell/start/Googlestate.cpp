/*
 * With no live CheckVersion the default flavour applies, so googleCanvas is the one hidden.
 */
#include "shell/start/Googlestate.h"

#include "shell/start/CheckVersion.h"

void Googlestate::Start() {
  CheckVersion* version = CheckVersion::Instance();
  const bool store = version && version->googlePlay;
  if (eng::GameObject* hidden = store ? commonCanvas : googleCanvas) hidden->SetActive(false);
}

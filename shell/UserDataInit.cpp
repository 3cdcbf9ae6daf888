#include "shell/UserDataInit.h"

using namespace eng;

Ref<UserDataInit> UserDataInit::instance;

void UserDataInit::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

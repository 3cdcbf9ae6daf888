/*
 * Looks the component up on demand, and only while an engine exists; otherwise the result is null.
 */
#include "shell/LanguageSpecificTextureDB.h"

LanguageSpecificTextureDB* LanguageSpecificTextureDB::Instance() {
  if (!mInstance && eng::Engine::currentOrNull()) mInstance = eng::FindObjectOfType<LanguageSpecificTextureDB>();
  return mInstance.get();
}

#pragma once
// The game's per-language fonts, read by every label when the language changes.
#include <memory>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Font.h"

class LanguageSpecificTextureDB : public eng::MonoBehaviour {
 public:
  std::shared_ptr<const eng::Font> PersianFont;
  std::shared_ptr<const eng::Font> EnglishFont;

  // The cached component; when none is cached (or it was destroyed) the first active one in
  // the loaded scenes. Never makes one.
  static LanguageSpecificTextureDB* Instance();

 private:
  static inline eng::Ref<LanguageSpecificTextureDB> mInstance;
};

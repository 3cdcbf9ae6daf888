#pragma once
// The template's error popup: a message that closes three seconds after Close is pressed.
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class ZEP_Error : public eng::MonoBehaviour {
 public:
  enum class ErrorType { NotEnoughCoins = 0, FreeCoins = 1 };

  static ZEP_Error* Instance();

  ErrorType errorType = ErrorType::NotEnoughCoins;
  eng::Ref<eng::GameObject> content;
  eng::Ref<eng::Text> infoText;

  void ShowError(const std::string& info, ErrorType type);
  void Close();
  void OnDestroy() override;

 private:
  eng::Coroutine CloseLater();
  static inline eng::Ref<ZEP_Error> instance_;
};

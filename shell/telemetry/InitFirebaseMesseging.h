#pragma once
// The push handlers of the analytics start. The backend kit already forwards every push token
// (and keeps one that comes while nobody is signed in), so this handler only notes the arrival:
// a second forward would register the token twice. Neither handler writes the token anywhere.
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/services/PushMessaging.h"

class InitFirebaseMesseging : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<InitFirebaseMesseging> instance;

  void Awake() override;
  void OnDestroy() override;

  // Subscribes the two handlers once.
  void initMessaging();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const eng::PushMessage& e);

 private:
  int tokenHandler_ = 0;
  int messageHandler_ = 0;
};

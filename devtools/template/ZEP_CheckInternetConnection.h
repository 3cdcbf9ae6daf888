#pragma once
// The template's connectivity probe: a GET of a fixed web page, answered 200 or not. It lives
// across scene loads and hides its own object while there is no connection.
#include <string>

#include "platform/engine/EngineAll.h"

class ZEP_CheckInternetConnection : public eng::MonoBehaviour {
 public:
  // Setting: the page asked; empty (the default) counts as no connection.
  static inline std::string probeAddress;
  static constexpr int kTimeoutMilliseconds = 5000;

  // The stored probe, else the scene's, else a new object "CheckInternetConnection" with one.
  static ZEP_CheckInternetConnection* Instance();

  bool hasConnection = false;

  void Awake() override;
  void OnDestroy() override;
  // Blocking GET with a 5 s limit: true exactly for a 200 answer.
  static bool CheckConnection();
  // Blocking read of the page: true when it could be read at all.
  static bool HasConnection();

 private:
  static int Fetch();  // the status, 0 for any failure
  static inline eng::Ref<ZEP_CheckInternetConnection> instance_;
};

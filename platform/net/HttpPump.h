#pragma once
// Advances the process-wide HTTP client once per frame, before Update and whatever the time
// scale, so transfers go on while the game is paused. Made on first use by whoever sends.
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"

namespace eng {

class HttpPump : public EngineSystem {
 public:
  void PreUpdate() override { HttpClient::Default().Poll(); }
  // A request in flight paces the headless loop to the wall clock.
  bool somethingOpen() const override { return HttpClient::Default().activeCount() > 0; }
  int order() const override { return -100; }
};

// Makes sure the running engine pumps the default HTTP client.
inline void EnsureHttpPump() { Engine::current().System<HttpPump>(); }

}  // namespace eng

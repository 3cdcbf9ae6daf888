/*
 * Connects one component to the push service and logs each arrival. Subscribing stores two handler
 * ids, and destruction uses them to unsubscribe; an id of 0 means not subscribed.
 */
#include "shell/telemetry/InitFirebaseMesseging.h"

using namespace eng;

void InitFirebaseMesseging::Awake() { instance = this; }

void InitFirebaseMesseging::OnDestroy() {
  // The engine or its push service may already be gone during shutdown, so neither is assumed to
  // exist.
  if (auto* engine = Engine::currentOrNull())
    if (auto* push = engine->FindSystem<PushMessaging>()) {
      if (tokenHandler_) push->RemoveTokenReceived(tokenHandler_);
      if (messageHandler_) push->RemoveMessageReceived(messageHandler_);
    }
  tokenHandler_ = messageHandler_ = 0;
  if (instance.get() == this) instance = nullptr;
}

void InitFirebaseMesseging::initMessaging() {
  if (tokenHandler_) return;
  PushMessaging& push = PushMessaging::Current();
  // The handlers test this reference before each call, so an event arriving after destruction is
  // dropped.
  Ref<InitFirebaseMesseging> self(this);
  tokenHandler_ = push.AddTokenReceived([self](const std::string& token) {
    if (self) self.get()->OnTokenReceived(token);
  });
  messageHandler_ = push.AddMessageReceived([self](const PushMessage& message) {
    if (self) self.get()->OnMessageReceived(message);
  });
}

void InitFirebaseMesseging::OnTokenReceived(const std::string&) {
  Debug::Log("Received a registration token.");
}

void InitFirebaseMesseging::OnMessageReceived(const PushMessage& e) {
  Debug::Log("Received a new message from: " + e.from);
}

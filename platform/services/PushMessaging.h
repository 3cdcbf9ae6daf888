#pragma once
// The push-messaging service, as a local stand-in: the app's default app object, topic
// subscriptions, and the token-received and message-received events. Tokens and messages
// arrive through Deliver* (from any thread) and reach the handlers on the main thread, in the
// frame loop's pre-update, in the order they arrived. One service per running engine.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace eng {

struct PushMessage {
  std::string from;  // the sender
  std::string title;
  std::string body;
  std::map<std::string, std::string> data;
};

class PushMessaging : public EngineSystem {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage& message)>;

  // The running engine's service (made on first use).
  static PushMessaging& Current() { return Engine::current().System<PushMessaging>(); }

  int AddTokenReceived(TokenHandler handler);
  void RemoveTokenReceived(int id);
  int AddMessageReceived(MessageHandler handler);
  void RemoveMessageReceived(int id);

  // Makes the default app object when there is none.
  void EnsureDefaultApp() { defaultApp_ = true; }
  bool hasDefaultApp() const { return defaultApp_; }
  void Subscribe(const std::string& topic);
  const std::vector<std::string>& topics() const { return topics_; }

  // The device side: a new or refreshed token, or an incoming message.
  void DeliverToken(std::string token);
  void DeliverMessage(PushMessage message);

  void PreUpdate() override;
  int order() const override { return -90; }

 private:
  std::vector<std::pair<int, TokenHandler>> tokenHandlers_;
  std::vector<std::pair<int, MessageHandler>> messageHandlers_;
  int nextId_ = 1;
  bool defaultApp_ = false;
  std::vector<std::string> topics_;

  std::mutex queueMutex_;
  std::vector<std::string> tokens_;
  std::vector<PushMessage> messages_;
};

}  // namespace eng

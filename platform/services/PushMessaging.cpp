/*
 * Handlers are kept under ids, and incoming tokens and messages wait in two queues until the frame
 * loop calls PreUpdate, which hands them out. Deliver calls may come from other threads, so
 * queueMutex_ guards the two queues; the handler lists and the topics have no lock and belong to
 * the main thread.
 */
#include "platform/services/PushMessaging.h"

#include <algorithm>

namespace eng {

// One counter numbers both kinds of handler, so an id is found in one list only.
int PushMessaging::AddTokenReceived(TokenHandler handler) {
  tokenHandlers_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void PushMessaging::RemoveTokenReceived(int id) {
  std::erase_if(tokenHandlers_, [id](const auto& h) { return h.first == id; });
}

int PushMessaging::AddMessageReceived(MessageHandler handler) {
  messageHandlers_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void PushMessaging::RemoveMessageReceived(int id) {
  std::erase_if(messageHandlers_, [id](const auto& h) { return h.first == id; });
}

void PushMessaging::Subscribe(const std::string& topic) {
  if (std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) topics_.push_back(topic);
}

void PushMessaging::DeliverToken(std::string token) {
  std::lock_guard lock(queueMutex_);
  tokens_.push_back(std::move(token));
}

void PushMessaging::DeliverMessage(PushMessage message) {
  std::lock_guard lock(queueMutex_);
  messages_.push_back(std::move(message));
}

void PushMessaging::PreUpdate() {
  std::vector<std::string> tokens;
  std::vector<PushMessage> messages;
  {
    // Swapping keeps the lock short and leaves it free while handlers run, so a handler may call
    // Deliver; that item waits for the next PreUpdate.
    std::lock_guard lock(queueMutex_);
    tokens.swap(tokens_);
    messages.swap(messages_);
  }
  // Copies, so a handler may add or remove handlers.
  for (const auto& token : tokens) {
    auto handlers = tokenHandlers_;
    for (auto& entry : handlers) {
      auto& handler = entry.second;  // not a structured binding: clang before 16 cannot capture one
      Engine::Guard("push token handler", nullptr, [&] { handler(token); });
    }
  }
  // Messages go out after all the waiting tokens, even when they arrived first.
  for (const auto& message : messages) {
    auto handlers = messageHandlers_;
    for (auto& entry : handlers) {
      auto& handler = entry.second;
      Engine::Guard("push message handler", nullptr, [&] { handler(message); });
    }
  }
}

}  // namespace eng

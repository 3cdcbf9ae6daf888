#pragma once
// The values one networked object streams in one message, written by the owner's observed
// components and read back in the same order by the others'. The realtime client keeps one
// stream and reuses its buffer, so streaming allocates nothing per frame.
#include <cstddef>
#include <vector>

#include "platform/net/RealtimeValue.h"

namespace eng {

class NetworkView;

struct NetworkMessageInfo {
  int senderActorNr = 0;
  double timestamp = 0;  // the receiver's unscaled time at arrival
  NetworkView* view = nullptr;
};

class RealtimeStream {
 public:
  bool isWriting() const { return writing_; }
  bool isReading() const { return !writing_; }
  void SendNext(const RealtimeValue& value) { values_.push_back(value); }
  // The next value, or null once every value was read.
  const RealtimeValue& ReceiveNext() {
    static const RealtimeValue kNone{};
    return next_ < values_.size() ? values_[next_++] : kNone;
  }
  std::size_t Count() const { return values_.size(); }

  // For the client: start a message to write, or one to read.
  void BeginWrite() {
    writing_ = true;
    values_.clear();
    next_ = 0;
  }
  std::vector<RealtimeValue>& BeginRead() {
    writing_ = false;
    values_.clear();
    next_ = 0;
    return values_;
  }
  const std::vector<RealtimeValue>& values() const { return values_; }

 private:
  bool writing_ = true;
  std::vector<RealtimeValue> values_;
  std::size_t next_ = 0;
};

// A component that a network view streams.
class INetworkObserved {
 public:
  virtual ~INetworkObserved() = default;
  virtual void OnSerializeNetworkView(RealtimeStream& stream, const NetworkMessageInfo& info) = 0;
};

}  // namespace eng

#pragma once
// Streams a rigid body's velocity and angular velocity: the owner writes them, remote copies
// take them over so their bodies coast the same way between position updates. Observed by
// the object's NetworkView (added to it on Awake).
#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeStream.h"

namespace eng {

class Rigidbody;

class NetworkRigidbodyView : public MonoBehaviour, public INetworkObserved {
 public:
  bool synchronizeVelocity = true;
  bool synchronizeAngularVelocity = true;

  void Awake() override;
  void OnSerializeNetworkView(RealtimeStream& stream, const NetworkMessageInfo& info) override;

 private:
  Ref<Rigidbody> body_;
};

}  // namespace eng

#pragma once
// Streams a networked car: the owner writes its position, rotation and velocity; on the other
// clients the copy follows, blending a fixed share per physics step towards where the last
// message says the car is now. The guess runs ahead of the message for a short while only, so
// a car whose player vanished stops near where it was last heard of instead of driving on.
#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeStream.h"

namespace eng {
class NetworkView;
class Rigidbody;
}  // namespace eng

class NetworkChar : public eng::MonoBehaviour, public eng::INetworkObserved {
 public:
  static constexpr float kBlend = 0.35f;           // share of the gap closed per physics step
  static constexpr float kMaxExtrapolation = 0.5f;  // seconds ahead of the last message, at most
  static constexpr float kSendIntervalsAhead = 3;   // ... and no more than this many send intervals
  static constexpr float kSnapDistance = 25;        // metres: further off, the copy jumps there
  static constexpr float kMaxSpeed = 150;           // m/s: faster reports are not a car's
  static constexpr float kMaxCoordinate = 1e6f;

  eng::Vector3 correctPlayerPos;
  eng::Quaternion correctPlayerRot = eng::Quaternion::identity();
  eng::Vector3 currentVelocity;
  float updateTime = 0;
  eng::Ref<eng::Rigidbody> rb;

  void Awake() override;
  void FixedUpdate() override;
  void OnSerializeNetworkView(eng::RealtimeStream& stream, const eng::NetworkMessageInfo& info) override;

  bool hasState() const { return hasState_; }
  // Seconds the guess may run ahead of the last message at the client's send rate.
  static float ExtrapolationCap();

 private:
  bool mine() const;

  eng::Ref<eng::NetworkView> view_;
  bool hasState_ = false;
};

/*
 * Copies a rigid body's velocities into the view's stream on the writing side and from the stream
 * onto the body on the reading side. Values carry no names, so both sides need the same
 * synchronize flags.
 */
#include "platform/net/NetworkRigidbodyView.h"

#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeProtocol.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

void NetworkRigidbodyView::Awake() {
  body_ = GetComponent<Rigidbody>();
  NetworkView* view = GetComponent<NetworkView>();
  if (!view) view = gameObject()->AddComponent<NetworkView>();
  view->AddObserved(this);
}

void NetworkRigidbodyView::OnSerializeNetworkView(RealtimeStream& stream, const NetworkMessageInfo& info) {
  Rigidbody* rb = body_.get();
  if (stream.isWriting()) {
    // A missing body sends zero vectors, so the number and order of values stay the same.
    if (synchronizeVelocity) stream.SendNext(rb ? rb->velocity() : Vector3());
    if (synchronizeAngularVelocity) stream.SendNext(rb ? rb->angularVelocity() : Vector3());
    return;
  }
  // A value of another type leaves the body as it is.
  if (synchronizeVelocity) {
    // The value is taken off the stream even when it can't be applied, keeping the next one in
    // step.
    const auto& v = stream.ReceiveNext();
    if (auto* vel = std::get_if<Vector3>(&v); vel && rb && rt::IsFinite(v)) rb->setVelocity(*vel);
  }
  if (synchronizeAngularVelocity) {
    const auto& w = stream.ReceiveNext();
    if (auto* ang = std::get_if<Vector3>(&w); ang && rb && rt::IsFinite(w)) rb->setAngularVelocity(*ang);
  }
}

}  // namespace eng

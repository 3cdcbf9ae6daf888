/*
 * Keeps a remote car moving smoothly between network messages. The owner's side writes position,
 * rotation and velocity; the receiving side checks them and stores them with their arrival time.
 * FixedUpdate then projects the stored position forward and eases the car towards it, but only for
 * a copy that has received a state in a started game.
 */
#include "online/room/NetworkChar.h"

#include <algorithm>
#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/Rigidbody.h"

using namespace eng;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Quaternion Nlerp(const Quaternion& a, Quaternion b, float t) {
  // The shorter way round.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Two nearly opposite inputs can cancel to almost zero length, which cannot be normalised, so
  // the target is returned.
  return n > 1e-6f ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : b;
}

}  // namespace

void NetworkChar::Awake() {
  rb = GetComponent<Rigidbody>();
  NetworkView* view = GetComponent<NetworkView>();
  if (!view) view = gameObject()->AddComponent<NetworkView>();
  view->AddObserved(this);
  view_ = view;
}

// A car without a view counts as the player's own, so FixedUpdate leaves it alone.
bool NetworkChar::mine() const { return !view_ || view_->isMine; }

float NetworkChar::ExtrapolationCap() {
  const float rate = RealtimeClient::Default().sendRate;
  // A higher send rate shortens the cap; a rate of zero or less skips the division.
  return rate > 0 ? std::min(kMaxExtrapolation, kSendIntervalsAhead / rate) : kMaxExtrapolation;
}

void NetworkChar::OnSerializeNetworkView(RealtimeStream& stream, const NetworkMessageInfo&) {
  Transform* t = transform();
  if (stream.isWriting()) {
    stream.SendNext(t->position());
    stream.SendNext(t->rotation());
    stream.SendNext(rb ? rb->velocity() : Vector3());
    return;
  }
  // The reads must follow the order of the writes above. All three are taken before any check.
  const auto* pos = std::get_if<Vector3>(&stream.ReceiveNext());
  const auto* rot = std::get_if<Quaternion>(&stream.ReceiveNext());
  const auto* vel = std::get_if<Vector3>(&stream.ReceiveNext());
  // A message of the wrong shape, or one no car could send, leaves the copy as it was.
  if (!pos || !rot || !vel || !Finite(*pos) || !Finite(*vel)) return;
  if (std::fabs(pos->x) > kMaxCoordinate || std::fabs(pos->y) > kMaxCoordinate || std::fabs(pos->z) > kMaxCoordinate)
    return;
  if (vel->magnitude() > kMaxSpeed) return;
  const float n = std::sqrt(rot->x * rot->x + rot->y * rot->y + rot->z * rot->z + rot->w * rot->w);
  if (!std::isfinite(n) || n < 1e-3f) return;
  correctPlayerPos = *pos;
  correctPlayerRot = {rot->x / n, rot->y / n, rot->z / n, rot->w / n};
  currentVelocity = *vel;
  updateTime = Time::time();
  hasState_ = true;
}

void NetworkChar::FixedUpdate() {
  if (mine() || !hasState_) return;
  if (!ServerHandler::instance || !ServerHandler::instance->gameStarted) return;
  Transform* t = transform();
  // The cap stops a car whose messages have ceased from driving on for ever. At velocity 20, a
  // state 0.1 old projects 2 units ahead, if the cap allows it.
  const float ahead = std::clamp(Time::time() - updateTime, 0.0f, ExtrapolationCap());
  const Vector3 predicted = correctPlayerPos + currentVelocity * ahead;
  const Vector3 here = t->position();
  // Beyond this gap the car jumps, since easing would drag it visibly across the track.
  if ((predicted - here).magnitude() > kSnapDistance) {
    t->setPosition(predicted);
    t->setRotation(correctPlayerRot);
    return;
  }
  t->setPosition(here + (predicted - here) * kBlend);
  t->setRotation(Nlerp(t->rotation(), correctPlayerRot, kBlend));
}

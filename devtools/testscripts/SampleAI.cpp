/*
 * Works out contact points between two circles, taking half an object's z scale as its radius.
 * Update passes in the current positions once all three objects are set; CircleTangentEngine fills
 * a local Geometry, stores it when complete and, in debug mode, shows it through PlaceMarkers.
 */
#include "devtools/testscripts/SampleAI.h"

#include <cmath>

using namespace eng;

namespace {

Vector3 Flat(float x, float z) { return {x, 0, z}; }

void Place(const Ref<GameObject>& marker, const Vector3& at) {
  if (marker) marker->transform()->setPosition(at);
}

}  // namespace

void SampleAI::Update() {
  if (!puck || !ball || !goalCenter) return;
  CircleTangentEngine(puck->transform()->position(), ball->transform()->position(),
                      goalCenter->transform()->position());
}

Vector3 SampleAI::CircleTangentEngine(const Vector3& P, const Vector3& B, const Vector3& G) {
  // Cleared first, so an early return leaves zeros instead of the previous call's points.
  geometry = {};
  if (!puck || !ball) return {};
  const float rp = puck->transform()->localScale().z / 2, rb = ball->transform()->localScale().z / 2;
  if (!(rp + rb > 0)) return {};
  Geometry g;

  // Radii 1 and 2 with centres at x 0 and 6 put H at (2 * 0 + 1 * 6) / 3 = 2, nearer the smaller
  // circle.
  g.H = Flat((rb * P.x + rp * B.x) / (rp + rb), (rb * P.z + rp * B.z) / (rp + rb));
  Debug::Log(g.H.ToString());

  const float dx = g.H.x - P.x, dz = g.H.z - P.z, D2 = dx * dx + dz * dz;
  const float ex = g.H.x - B.x, ez = g.H.z - B.z, E2 = ex * ex + ez * ez;
  // Touching or overlapping circles have no tangents from H.
  if (D2 - rp * rp <= 0 || E2 - rb * rb <= 0) return {};
  const float t = std::sqrt(D2 - rp * rp);
  g.PT1 = Flat(P.x + (rp * rp * dx + rp * dz * t) / D2, P.z + (rp * rp * dz - rp * dx * t) / D2);
  g.PT2 = Flat(P.x + (rp * rp * dx - rp * dz * t) / D2, P.z + (rp * rp * dz + rp * dx * t) / D2);
  const float q = std::sqrt(E2 - rb * rb);
  g.T1 = Flat(B.x + (rb * rb * ex - rb * ez * q) / E2, B.z + (rb * rb * ez + rb * ex * q) / E2);
  g.T2 = Flat(B.x + (rb * rb * ex + rb * ez * q) / E2, B.z + (rb * rb * ez - rb * ex * q) / E2);

  // With equal z the slope k would divide by zero; the line then runs along x.
  if (B.z == G.z) {
    g.A = Flat(B.x + rb, B.z);
    g.C = Flat(B.x - rb, B.z);
  } else {
    // Scales (k, 1) to length rb: k = 0.75 gives n = 0.8 rb and the offset (0.6 rb, 0.8 rb).
    const float k = (B.x - G.x) / (B.z - G.z), n = rb / std::sqrt(1 + k * k);
    g.A = Flat(B.x + k * n, B.z + n);
    g.C = Flat(B.x - k * n, B.z - n);
  }
  g.HP = Vector3::Distance(P, g.A) > Vector3::Distance(P, g.C) ? g.C : g.A;

  Vector3 result;
  const float toHit = Vector3::Distance(P, g.HP);
  if (Vector3::Distance(P, g.T1) > toHit && Vector3::Distance(P, g.T2) > toHit &&
      Vector3::Angle(B - goalCenterPos, B - P) > 90) {
    const float a = Vector3::Angle(g.T2 - B, g.HP - B);
    // The heading is measured from the z axis, so s is x per unit of z; u scales (s, 1) to length
    // rp.
    const float s = std::tan(std::atan2(g.PT1.x - P.x, g.PT1.z - P.z) - a * 0.017453292f);
    const float u = std::sqrt(rp * rp / (1 + s * s));
    g.Q1 = Flat(P.x + s * u, P.z + u);
    g.Q2 = Flat(P.x - s * u, P.z - u);
    const Vector3 Q = Vector3::Distance(B, g.Q1) > Vector3::Distance(B, g.Q2) ? g.Q2 : g.Q1;
    result = {Q.x - g.HP.x, 0, Q.z - g.HP.z};
    g.detour = true;
  } else {
    goalCenterPos = {};
  }
  geometry = g;

  if (debugMode) {
    if (goalCenter) goalCenterPos = goalCenter->transform()->position();
    // Without a detour the markers get zeroed points, while geometry keeps the computed ones.
    PlaceMarkers(g.detour ? g : Geometry{});
  }
  return result;
}

void SampleAI::PlaceMarkers(const Geometry& g) {
  Place(gA, g.PT2);
  Place(gB, g.PT1);
  Place(gC, g.T1);
  Place(gD, g.T2);
  Place(HitPoint, g.HP);
  Place(puckHit1, g.Q1);
  Place(puckHit2, g.Q2);
}

#pragma once
// A puck-aiming geometry test: where the puck must go to strike the ball towards the goal,
// worked out from the tangents between the two circles in the ground (x-z) plane.
#include "platform/engine/EngineAll.h"

class SampleAI : public eng::MonoBehaviour {
 public:
  // Every point lies at y = 0.
  struct Geometry {
    eng::Vector3 H;         // divides the centre line in the ratio of the radii
    eng::Vector3 PT1, PT2;  // tangent points on the puck circle seen from H
    eng::Vector3 T1, T2;    // tangent points on the ball circle seen from H
    eng::Vector3 A, C;      // the ball circle's points on the line through the ball and the goal
    eng::Vector3 HP;        // the hit point: A or C
    eng::Vector3 Q1, Q2;    // the detour points on the puck circle
    bool detour = false;    // the detour was worked out (otherwise the result is zero)
  };

  eng::Vector3 goalCenterPos;
  eng::Ref<eng::GameObject> puck, ball, goalCenter;
  eng::Ref<eng::GameObject> gA, gB, gC, gD, HitPoint, puckHit1, puckHit2;
  bool debugMode = true;
  // What the last call worked out, before the detour test zeroes it.
  Geometry geometry;

  void Update() override;
  // The puck's move from the hit point, or zero when no detour is needed or the circles touch.
  eng::Vector3 CircleTangentEngine(const eng::Vector3& puckPos, const eng::Vector3& ballPos,
                                   const eng::Vector3& goalCenterPosition);

 private:
  void PlaceMarkers(const Geometry& g);
};

#include <string>

#include "platform/physics/BoxCollider.h"
#include "run/FenceBeat.h"
#include "run/RoadRemover.h"
#include "run/RoadSideTrigger.h"
#include "run/ZEP_RoadPooling.h"
#include "scenes/templates/Highway.h"

using namespace eng;
using scenes::highway_detail::Child;

namespace scenes {

namespace {

// ---- the road's values --------------------------------------------------------------------

constexpr float kSegment = ZEP_RoadPooling::kSegmentLength;  // 62.4 m, origin at its middle
constexpr float kGroundWidth = 20;  // the car is put back on the road beyond |x| 10
constexpr float kBotPiece = 62;     // bot road pieces: origin at the start
constexpr float kFenceX = 8.8f;     // clear of the car's side limit (x 7.5 plus half its width)
constexpr float kFenceHeight = 1, kFenceThickness = 0.3f;
// A fence piece goes once the car is this far past its end.
constexpr float kFenceRemoveBehind = 40;

BoxCollider* Box(GameObject& go, Vector3 center, Vector3 size, bool trigger = false) {
  auto* b = go.AddComponent<BoxCollider>();
  b->setCenter(center);
  b->setSize(size);
  b->setIsTrigger(trigger);
  return b;
}

// A segment of the highway, centred on its origin; kinds differ by what stands beside them.
void BuildSegment(GameObject& seg, int kind) {
  Box(*Child(seg, "Asphalt"), {0, -0.5f, 0}, {kGroundWidth, 1, kSegment});
  // One beat of the fence builder each time the car reaches the segment.
  GameObject* beat = Child(seg, "FenceBeat", {0, 1, -kSegment * 0.5f});
  Box(*beat, {}, {kGroundWidth, 4, 1}, true);
  beat->AddComponent<FenceBeat>();
  if (kind == 1) Box(*Child(seg, "LampPost", {-11, 3, 0}), {}, {0.3f, 6, 0.3f});
  if (kind == 2) Box(*Child(seg, "Sign", {11, 2.5f, 10}), {}, {2, 1.5f, 0.2f});
}

// A bot-race piece, starting at its origin, with side barriers that only a bot race keeps.
void BuildBotPiece(GameObject& piece, int kind) {
  Box(*Child(piece, "Asphalt"), {0, -0.5f, kBotPiece * 0.5f}, {kGroundWidth, 1, kBotPiece});
  GameObject* left = Child(piece, "LeftCollision", {-7.75f, 0.75f, kBotPiece * 0.5f});
  GameObject* right = Child(piece, "RightCollision", {7.75f, 0.75f, kBotPiece * 0.5f});
  Box(*left, {}, {0.5f, 1.5f, kBotPiece});
  Box(*right, {}, {0.5f, 1.5f, kBotPiece});
  auto* sides = piece.AddComponent<RoadSideTrigger>();
  sides->leftCollision = left;
  sides->rightCollision = right;
  // A distance marker beside the road, further along on each kind.
  Box(*Child(piece, "Marker", {-11, 1, 10 + 10.0f * static_cast<float>(kind)}), {}, {0.5f, 2, 0.5f});
}

// A fence piece beside the road, centred on its origin; it removes itself once the car has
// left it behind.
void BuildFencePiece(GameObject& piece, float length) {
  Box(piece, {0, kFenceHeight * 0.5f, 0}, {kFenceThickness, kFenceHeight, length});
  GameObject* remover = Child(piece, "FenceRemover", {-kFenceX, 1, kSegment * 0.5f + kFenceRemoveBehind});
  Box(*remover, {}, {kGroundWidth, 4, 1}, true);
  remover->AddComponent<RoadRemover>()->road = &piece;
}

}  // namespace

void RegisterRoadTemplates(Engine& engine) {
  for (int k = 0; k < 3; ++k) engine.RegisterPrefab(kRoadKinds[k], [k](GameObject& g) { BuildSegment(g, k); });
  for (int k = 0; k < 4; ++k) engine.RegisterPrefab(kBotRoadKinds[k], [k](GameObject& g) { BuildBotPiece(g, k); });
  engine.RegisterPrefab(kFenceStart, [](GameObject& g) { BuildFencePiece(g, kSegment); });
  engine.RegisterPrefab(kFenceTile, [](GameObject& g) { BuildFencePiece(g, kSegment); });
  engine.RegisterPrefab(kFenceEnd, [](GameObject& g) { BuildFencePiece(g, kSegment); });
}

}  // namespace scenes

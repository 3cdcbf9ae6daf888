#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "run/highway/FenceBeat.h"
#include "run/highway/RoadRemover.h"
#include "run/highway/RoadSideTrigger.h"
#include "run/highway/ZEP_RoadPooling.h"
#include "scenes/templates/Highway.h"
#include "scenes/templates/Meshes.h"

using namespace eng;
using scenes::highway_detail::Child;

namespace scenes {

namespace {

// ---- the road's values --------------------------------------------------------------------

constexpr float kSegment = ZEP_RoadPooling::kSegmentLength;  // 62.4 m, origin at its middle
constexpr float kGroundWidth = 20;                           // the car is put back on the road beyond |x| 10
constexpr float kBotPiece = 62;                              // bot road pieces: origin at the start
constexpr float kFenceX = 8.8f;  // clear of the car's side limit (x 7.5 plus half its width)
constexpr float kFenceHeight = 1, kFenceThickness = 0.3f;
// A fence piece goes once the car is this far past its end.
constexpr float kFenceRemoveBehind = 40;

// ---- the road's looks ----------------------------------------------------------------------

constexpr float kAsphaltX = 7.5f;  // the lanes reach x ±7; the shoulder goes on to the ground's edge
constexpr float kGrassX = 150;     // the grass reaches out of sight
constexpr float kLineWidth = 0.15f, kDash = 3.5f;
constexpr int kDashesPerPiece = 6;  // a dash period that tiles the pieces end to end
const float kLaneLineX[3] = {-3.5f, 0, 3.5f};
const Color kAsphalt(0.24f, 0.245f, 0.26f, 1), kShoulder(0.4f, 0.39f, 0.36f, 1), kPaintWhite(0.93f, 0.93f, 0.9f, 1);
const Color kGrass[2] = {{0.37f, 0.56f, 0.24f, 1}, {0.33f, 0.51f, 0.21f, 1}};
const Color kTrunk(0.4f, 0.27f, 0.16f, 1), kLeaves[2] = {{0.16f, 0.4f, 0.18f, 1}, {0.22f, 0.46f, 0.16f, 1}};

float Unit(std::uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return static_cast<float>(s >> 8) / 16777216.0f;
}

// A low-poly tree standing on the ground at `at`.
void Tree(MeshBuilder& b, Vector3 at, float height, const Color& leaves) {
  b.Box(at + Vector3(0, height * 0.15f, 0), {0.35f, height * 0.3f, 0.35f}, kTrunk, false);
  constexpr int kSides = 6;
  const float r = height * 0.3f;
  const Vector3 base = at + Vector3(0, height * 0.25f, 0), apex = at + Vector3(0, height, 0);
  std::vector<Vector3> ring;
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / kSides;
    ring.push_back(base + Vector3(std::cos(a) * r, 0, std::sin(a) * r));
  }
  for (int i = 0; i < kSides; ++i) {
    const Vector3& p = ring[static_cast<std::size_t>(i)];
    const Vector3& q = ring[static_cast<std::size_t>((i + 1) % kSides)];
    b.Polygon({p, q, apex}, leaves, (p + q) * 0.5f - base);
  }
  b.Polygon(ring, leaves, Vector3::down());
}

// The ground of a road piece from z0 to z1: asphalt with its lane lines, shoulders, grass
// in bands and a few trees (placed from `seed`).
std::shared_ptr<Mesh> GroundMesh(float z0, float z1, std::uint32_t seed) {
  return CachedMesh(MeshKey("RoadGround", {z0, z1, static_cast<float>(seed)}), [=] {
    MeshBuilder b;
    const Vector3 up = Vector3::up();
    auto flat = [&](float xa, float xb, float za, float zb, float y, const Color& c) {
      b.Quad({xa, y, za}, {xb, y, za}, {xb, y, zb}, {xa, y, zb}, c, up);
    };
    flat(-kAsphaltX, kAsphaltX, z0, z1, 0, kAsphalt);
    for (float side : {-1.0f, 1.0f}) {
      flat(side * kAsphaltX, side * kGroundWidth * 0.5f, z0, z1, 0, kShoulder);
      // Solid edge lines along the outer lanes.
      flat(side * 7.0f, side * (7.0f + kLineWidth), z0, z1, 0.012f, kPaintWhite);
    }
    const float period = (z1 - z0) / kDashesPerPiece;
    for (int i = 0; i < kDashesPerPiece; ++i) {
      const float za = z0 + period * static_cast<float>(i) + (period - kDash) * 0.5f;
      for (float x : kLaneLineX)
        flat(x - kLineWidth * 0.5f, x + kLineWidth * 0.5f, za, za + kDash, 0.012f, kPaintWhite);
      // Grass a touch below the road, in bands that show the speed.
      for (float side : {-1.0f, 1.0f})
        flat(side * kGroundWidth * 0.5f, side * kGrassX, z0 + period * static_cast<float>(i),
             z0 + period * static_cast<float>(i + 1), -0.03f, kGrass[i % 2]);
    }
    std::uint32_t s = seed * 2654435761u + 1;
    for (int i = 0; i < 14; ++i) {
      const float side = i % 2 ? 1.0f : -1.0f;
      const float x = side * (22 + 65 * Unit(s) * Unit(s));
      const float z = z0 + (z1 - z0) * Unit(s);
      Tree(b, {x, -0.03f, z}, 5 + 4 * Unit(s), kLeaves[i % 3 == 0 ? 1 : 0]);
    }
    return b.Build("RoadGround");
  });
}

std::shared_ptr<Mesh> LampPostMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    // Centred on the post's middle, 6 m tall; the arm reaches over the road (+x).
    const Color pole(0.55f, 0.57f, 0.6f, 1), lamp(1, 0.95f, 0.75f, 1);
    MeshBuilder b;
    b.Box({0, 0, 0}, {0.2f, 6, 0.2f}, pole, false);
    b.Box({1.3f, 2.85f, 0}, {2.6f, 0.12f, 0.12f}, pole);
    b.Box({2.4f, 2.72f, 0}, {0.7f, 0.16f, 0.32f}, pole);
    b.glow = true;
    b.Patch({2.05f, 2.635f, -0.16f}, {2.75f, 2.635f, -0.16f}, {2.75f, 2.635f, 0.16f}, {2.05f, 2.635f, 0.16f},
            Vector3::down(), 0.05f, 0.1f, 0.95f, 0.9f, lamp);
    b.glow = false;
    return b.Build("LampPost");
  }();
  return mesh;
}

std::shared_ptr<Mesh> SignMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    // Centred on the panel (2 × 1.5 m, 2.5 m up), its face towards the oncoming drivers (-z).
    const Color panel(0.08f, 0.42f, 0.24f, 1), post(0.55f, 0.57f, 0.6f, 1);
    MeshBuilder b;
    b.Box({0, 0, 0.02f}, {2, 1.5f, 0.12f}, panel);
    for (float x : {-0.7f, 0.7f}) b.Box({x, -1.25f, 0.12f}, {0.12f, 2.5f, 0.1f}, post, false);
    const Vector3 a(-1, -0.75f, -0.04f), bb(1, -0.75f, -0.04f), c(1, 0.75f, -0.04f), d(-1, 0.75f, -0.04f);
    const Vector3 front(0, 0, -1);
    b.Patch(a, bb, c, d, front, 0.04f, 0.05f, 0.96f, 0.95f, kPaintWhite, 0.005f);
    b.Patch(a, bb, c, d, front, 0.07f, 0.09f, 0.93f, 0.91f, panel, 0.01f);
    // Lines of lettering and an arrow's shaft.
    b.Patch(a, bb, c, d, front, 0.15f, 0.62f, 0.7f, 0.76f, kPaintWhite, 0.015f);
    b.Patch(a, bb, c, d, front, 0.15f, 0.36f, 0.55f, 0.5f, kPaintWhite, 0.015f);
    b.Patch(a, bb, c, d, front, 0.78f, 0.2f, 0.84f, 0.7f, kPaintWhite, 0.015f);
    return b.Build("Sign");
  }();
  return mesh;
}

// A concrete side barrier, centred on its middle.
std::shared_ptr<Mesh> BarrierMesh(float length) {
  return CachedMesh(MeshKey("SideBarrier", {length}), [length] {
    const Color concrete(0.72f, 0.71f, 0.68f, 1);
    const float l = length * 0.5f;
    MeshBuilder b;
    b.Solid(
        {Vector3(-0.25f, -0.75f, -l), Vector3(0.25f, -0.75f, -l), Vector3(0.25f, -0.75f, l),
         Vector3(-0.25f, -0.75f, l)},
        {Vector3(-0.12f, 0.75f, -l), Vector3(0.12f, 0.75f, -l), Vector3(0.12f, 0.75f, l), Vector3(-0.12f, 0.75f, l)},
        {concrete, concrete, concrete, concrete, concrete, concrete}, false);
    return b.Build("SideBarrier");
  });
}

std::shared_ptr<Mesh> MarkerMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.Box({0, 0, 0}, {0.3f, 2, 0.3f}, kPaintWhite, false);
    b.Box({0, 0.6f, 0}, {0.32f, 0.4f, 0.32f}, Color(0.85f, 0.12f, 0.1f, 1));
    return b.Build("Marker");
  }();
  return mesh;
}

// A guard rail on posts, centred on its middle at the ground (rail face towards -x, the road).
std::shared_ptr<Mesh> GuardRailMesh(float length) {
  return CachedMesh(MeshKey("GuardRail", {length}), [length] {
    const Color steel(0.7f, 0.72f, 0.74f, 1), post(0.45f, 0.46f, 0.48f, 1);
    MeshBuilder b;
    const int posts = std::max(2, static_cast<int>(length / 3.12f));
    for (int i = 0; i < posts; ++i) {
      const float z = -length * 0.5f + length * (static_cast<float>(i) + 0.5f) / static_cast<float>(posts);
      b.Box({0.06f, 0.45f, z}, {0.12f, 0.9f, 0.12f}, post, false);
    }
    b.Box({-0.04f, 0.7f, 0}, {0.08f, 0.32f, length}, steel);
    return b.Build("GuardRail");
  });
}

BoxCollider* Box(GameObject& go, Vector3 center, Vector3 size, bool trigger = false) {
  auto* b = go.AddComponent<BoxCollider>();
  b->setCenter(center);
  b->setSize(size);
  b->setIsTrigger(trigger);
  return b;
}

// A segment of the highway, centred on its origin; kinds differ by what stands beside them.
void BuildSegment(GameObject& seg, int kind) {
  seg.transform()->setPosition({0, kRoadY, 0});
  GameObject* asphalt = Child(seg, "Asphalt");
  Box(*asphalt, {0, -0.5f, 0}, {kGroundWidth, 1, kSegment});
  ShowMesh(*asphalt, GroundMesh(-kSegment * 0.5f, kSegment * 0.5f, static_cast<std::uint32_t>(kind)),
           VertexColorMaterial());
  // One beat of the fence builder each time the car reaches the segment.
  GameObject* beat = Child(seg, "FenceBeat", {0, 1, -kSegment * 0.5f});
  Box(*beat, {}, {kGroundWidth, 4, 1}, true);
  beat->AddComponent<FenceBeat>();
  HideStandIn(*beat);
  if (kind == 1) {
    GameObject* lamp = Child(seg, "LampPost", {-11, 3, 0});
    Box(*lamp, {}, {0.3f, 6, 0.3f});
    ShowMesh(*lamp, LampPostMesh(), VertexColorMaterial());
  }
  if (kind == 2) {
    GameObject* sign = Child(seg, "Sign", {11, 2.5f, 10});
    Box(*sign, {}, {2, 1.5f, 0.2f});
    ShowMesh(*sign, SignMesh(), VertexColorMaterial());
  }
}

// A bot-race piece, starting at its origin, with side barriers that only a bot race keeps.
void BuildBotPiece(GameObject& piece, int kind) {
  GameObject* asphalt = Child(piece, "Asphalt");
  Box(*asphalt, {0, -0.5f, kBotPiece * 0.5f}, {kGroundWidth, 1, kBotPiece});
  ShowMesh(*asphalt, GroundMesh(0, kBotPiece, static_cast<std::uint32_t>(10 + kind)), VertexColorMaterial());
  GameObject* left = Child(piece, "LeftCollision", {-7.75f, 0.75f, kBotPiece * 0.5f});
  GameObject* right = Child(piece, "RightCollision", {7.75f, 0.75f, kBotPiece * 0.5f});
  Box(*left, {}, {0.5f, 1.5f, kBotPiece});
  Box(*right, {}, {0.5f, 1.5f, kBotPiece});
  for (GameObject* side : {left, right}) ShowMesh(*side, BarrierMesh(kBotPiece), VertexColorMaterial());
  auto* sides = piece.AddComponent<RoadSideTrigger>();
  sides->leftCollision = left;
  sides->rightCollision = right;
  // A distance marker beside the road, further along on each kind.
  GameObject* marker = Child(piece, "Marker", {-11, 1, 10 + 10.0f * static_cast<float>(kind)});
  Box(*marker, {}, {0.5f, 2, 0.5f});
  ShowMesh(*marker, MarkerMesh(), VertexColorMaterial());
}

// A fence piece beside the road, centred on its origin; it removes itself once the car has
// left it behind.
void BuildFencePiece(GameObject& piece, float length) {
  Box(piece, {0, kFenceHeight * 0.5f, 0}, {kFenceThickness, kFenceHeight, length});
  ShowMesh(piece, GuardRailMesh(length), VertexColorMaterial());
  GameObject* remover = Child(piece, "FenceRemover", {-kFenceX, 1, kSegment * 0.5f + kFenceRemoveBehind});
  Box(*remover, {}, {kGroundWidth, 4, 1}, true);
  HideStandIn(*remover);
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

/*
 * Builds the six primitive shapes in code and wraps them in game objects. The Make functions fill
 * a Builder with vertices and triangle indices, and its Finish turns them into a Mesh.
 * PrimitiveMesh builds the whole set on first use and hands out shared pointers, which
 * CreatePrimitive attaches to a new object along with a renderer and a collider.
 */
#include "platform/render/Primitives.h"

#include <array>
#include <cmath>
#include <mutex>

#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Renderer.h"

namespace eng {

namespace {

// Collects one mesh. The arrays v, n and uv grow together in Add, so one index in t picks
// position, normal and texture coordinate alike.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;
  int Add(Vector3 p, Vector3 normal, Vector2 tex) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(tex);
    return static_cast<int>(v.size()) - 1;
  }
  // Corners in order around the face; the triangles face the engine's way (clockwise seen
  // from the front, as the engine winds them).
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // The two triangles share the diagonal a-c. For the winding to be right, (b - a) x (c - a)
    // must point along the normal, as in MakeQuad: (0,1,0) x (1,1,0) = (0,0,-1).
    int i0 = Add(a, normal, {0, 0}), i1 = Add(b, normal, {0, 1}), i2 = Add(c, normal, {1, 1}), i3 = Add(d, normal, {1, 0});
    t.insert(t.end(), {i0, i1, i2, i2, i3, i0});
  }
  // Moves the arrays out, so a Builder makes one mesh only. The bounds come last because they
  // depend on the vertices.
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUv(std::move(uv));
    m->setTriangles(std::move(t));
    m->RecalculateBounds();
    return m;
  }
};

// Each face has its own four corners, 24 vertices in all, because a corner shared by three faces
// would need three normals.
std::shared_ptr<Mesh> MakeCube() {
  Builder b;
  const float h = 0.5f;
  // +x, -x, +y, -y, +z, -z
  b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return b.Finish("Cube");
}

std::shared_ptr<Mesh> MakePlane() {
  // 10 x 10 cells, so lights fall off across it rather than per corner.
  Builder b;
  const int cells = 10;
  // Eleven vertices a side for ten cells. x and z run from +5 down to -5 while the texture
  // coordinates run from 0 to 1.
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      b.Add({5.0f - static_cast<float>(x), 0, 5.0f - static_cast<float>(z)}, {0, 1, 0},
            {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // A row holds 11 vertices, so i + cells + 1 is the vertex one row on: cell (x 2, z 1) starts
      // at 13 and uses 13, 14, 24 and 25.
      int i = z * (cells + 1) + x;
      b.t.insert(b.t.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
    }
  return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
  Builder b;
  b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
  return b.Finish("Quad");
}

std::shared_ptr<Mesh> MakeCylinder() {
  Builder b;
  const int seg = 24;
  const float r = 0.5f, h = 1.0f;
  // Runs to seg inclusive: the last column repeats the first one's position but has u = 1, so the
  // texture doesn't run backwards across the closing segment.
  for (int i = 0; i <= seg; ++i) {
    float a = static_cast<float>(i) / seg * 2 * Mathf::PI;
    Vector3 n{std::cos(a), 0, std::sin(a)};
    b.Add({n.x * r, -h, n.z * r}, n, {static_cast<float>(i) / seg, 0});
    b.Add({n.x * r, h, n.z * r}, n, {static_cast<float>(i) / seg, 1});
  }
  for (int i = 0; i < seg; ++i) {
    // Each column added a bottom and then a top vertex, so column i starts at 2i; column 3 is 6
    // and 7, its neighbour 8 and 9.
    int a = i * 2;
    b.t.insert(b.t.end(), {a, a + 1, a + 3, a + 3, a + 2, a});
  }
  // The caps get vertices of their own, since their normals point along y while those of the side
  // point outwards.
  for (float y : {-h, h}) {
    Vector3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    int c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= seg; ++i) {
      float a = static_cast<float>(i) / seg * 2 * Mathf::PI;
      b.Add({std::cos(a) * r, y, std::sin(a) * r}, n, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (int i = 0; i < seg; ++i) b.t.insert(b.t.end(), {c, c + 1 + i, c + 2 + i});
  }
  return b.Finish("Cylinder");
}

// A sphere of radius r whose upper and lower halves are pulled apart by `stretch` (a capsule).
std::shared_ptr<Mesh> MakeRound(const char* name, float r, float stretch) {
  Builder b;
  const int rings = 16, seg = 24;
  for (int y = 0; y <= rings; ++y) {
    float v = static_cast<float>(y) / rings;
    float phi = v * Mathf::PI;
    // Ring 8 is the equator and moves down; ring 9 is the first to move up. The band between them
    // thus becomes the capsule's straight wall. With r and stretch both 0.5 the poles land at y =
    // -1 and y = 1.
    float shift = stretch == 0 ? 0 : (y <= rings / 2 ? -stretch : stretch);
    for (int x = 0; x <= seg; ++x) {
      float u = static_cast<float>(x) / seg;
      float th = u * 2 * Mathf::PI;
      // phi runs from 0 to pi, so the rings go from the bottom pole (normal y = -1) to the top
      // one.
      Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
      b.Add({n.x * r, n.y * r + shift, n.z * r}, n, {u, v});
    }
  }
  for (int y = 0; y < rings; ++y)
    for (int x = 0; x < seg; ++x) {
      int i = y * (seg + 1) + x;
      b.t.insert(b.t.end(), {i, i + seg + 1, i + 1, i + 1, i + seg + 1, i + seg + 2});
    }
  return b.Finish(name);
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type) {
  // call_once lets several threads ask for a first mesh at the same time: one builds the set, the
  // others wait for it.
  static std::once_flag once;
  static std::array<std::shared_ptr<Mesh>, 6> meshes;
  std::call_once(once, [] {
    meshes[static_cast<int>(PrimitiveType::Sphere)] = MakeRound("Sphere", 0.5f, 0);
    meshes[static_cast<int>(PrimitiveType::Capsule)] = MakeRound("Capsule", 0.5f, 0.5f);
    meshes[static_cast<int>(PrimitiveType::Cylinder)] = MakeCylinder();
    meshes[static_cast<int>(PrimitiveType::Cube)] = MakeCube();
    meshes[static_cast<int>(PrimitiveType::Plane)] = MakePlane();
    meshes[static_cast<int>(PrimitiveType::Quad)] = MakeQuad();
  });
  return meshes[static_cast<int>(type)];
}

GameObject* CreatePrimitive(PrimitiveType type) {
  // Indexed by the enum's value, so the order must match PrimitiveType; a new shape also needs a
  // larger array in PrimitiveMesh.
  static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  GameObject* go = GameObject::Create(names[static_cast<int>(type)]);
  auto mesh = PrimitiveMesh(type);
  go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
  go->AddComponent<MeshRenderer>();
  switch (type) {
    case PrimitiveType::Cube: go->AddComponent<BoxCollider>(); break;
    case PrimitiveType::Sphere: go->AddComponent<SphereCollider>(); break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: go->AddComponent<CapsuleCollider>(); break;
    case PrimitiveType::Plane:
    case PrimitiveType::Quad: {
      auto* mc = go->AddComponent<MeshCollider>();
      mc->SetMesh(mesh->vertices(), mesh->triangles());
      break;
    }
  }
  return go;
}

}  // namespace eng

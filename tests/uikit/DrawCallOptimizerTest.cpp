// The draw-call optimiser: merged vertex and index counts, world positions, which sources are
// switched off, and the 16-bit index limit.
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Mesh.h"
#include "support/EngineFixture.h"
#include "uikit/effects/DrawCallOptimizaer.h"

namespace uikittest {
namespace {

using namespace eng;

// `verts` vertices on a line, with `tris` triangles over the first three.
std::shared_ptr<Mesh> Strip(int verts, int tris) {
  auto m = std::make_shared<Mesh>();
  std::vector<Vector3> v(verts);
  // The pattern puts vertices 0 and 24 at the local origin (24 divides by 3 and by 2), so their
  // merged positions show just the object's own offset. At least three vertices are needed, or the
  // triangles would point past the end.
  for (int i = 0; i < verts; ++i) v[i] = Vector3{static_cast<float>(i % 3), static_cast<float>(i % 2), 0};
  m->setVertices(v);
  std::vector<int> t;
  for (int i = 0; i < tris; ++i) t.insert(t.end(), {0, 1, 2});
  m->setTriangles(t);
  return m;
}

// Builds groups of props and lets the optimiser merge them in its first frame. The merged meshes
// go into copies of the "combined" prefab, which has to be registered anew for each test's engine.
class DrawCalls : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    testsupport::EngineTest::SetUp();
    engine().RegisterPrefab("combined", [](GameObject& root) { root.AddComponent<MeshFilter>(); });
  }
  // Without a mesh no MeshFilter is added, which gives a pure group object.
  GameObject* Prop(GameObject* parent, const char* name, std::shared_ptr<Mesh> mesh, Vector3 at = {}) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->setLocalPosition(at);
    if (mesh) go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
    return go;
  }
  DrawCallOptimizaer* Optimiser(GameObject* go) {
    auto* o = go->AddComponent<DrawCallOptimizaer>();
    // Must be set before the first frame, when the merging happens.
    o->emptyCombinedPrefab = engine().FindPrefab("combined");
    return o;
  }
};

TEST_F(DrawCalls, TwoCubesBecomeOneMesh) {
  GameObject* group = Prop(nullptr, "group", nullptr, {100, 0, 0});
  GameObject* a = Prop(group, "a", Strip(24, 12));
  GameObject* b = Prop(group, "b", Strip(24, 12), {0, 5, 0});
  GameObject* off = Prop(group, "off", Strip(24, 12));
  off->SetActive(false);
  auto* o = Optimiser(group);
  Frames(1);

  ASSERT_EQ(o->combinedObjects().size(), 1u);
  auto mesh = o->combinedObjects()[0]->GetComponent<MeshFilter>()->sharedMesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->vertexCount(), 48);
  std::vector<int> tris = mesh->triangles();
  // Two props of 12 triangles give 2 * 12 * 3 = 72 indices, so the second prop's begin at 36,
  // where its local 0 has become 24.
  ASSERT_EQ(tris.size(), 72u);
  EXPECT_EQ(tris[36], 24);  // the second cube's indices raised by 24
  EXPECT_FLOAT_EQ(mesh->vertices()[0].x, 100);  // world space
  EXPECT_FLOAT_EQ(mesh->vertices()[24].y, 5);
  // The sources have no normals set, yet the merged mesh has one for each vertex.
  EXPECT_EQ(mesh->normals().size(), 48u);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(group->activeSelf());  // carries no mesh itself
  EXPECT_FALSE(off->activeSelf());   // left as it was
}

TEST_F(DrawCalls, GroupsStayBelowTheSixteenBitLimit) {
  GameObject* group = Prop(nullptr, "group", nullptr);
  // Two props fill a group with 60000 vertices; a third would make 90000, more than 16-bit indices
  // can address, so it opens a second group. The 70000 of the last prop exceed the limit alone, so
  // it joins no group and must not be switched off.
  Prop(group, "a", Strip(30000, 1));
  Prop(group, "b", Strip(30000, 1));
  Prop(group, "c", Strip(30000, 1));
  GameObject* huge = Prop(group, "huge", Strip(70000, 1));
  auto* o = Optimiser(group);
  Frames(1);

  ASSERT_EQ(o->combinedObjects().size(), 2u);
  EXPECT_EQ(o->combinedObjects()[0]->GetComponent<MeshFilter>()->sharedMesh()->vertexCount(), 60000);
  EXPECT_EQ(o->combinedObjects()[1]->GetComponent<MeshFilter>()->sharedMesh()->vertexCount(), 30000);
  EXPECT_TRUE(huge->activeSelf());  // too big to merge: still drawn on its own
}

TEST_F(DrawCalls, NoMeshesGiveAnEmptyMesh) {
  GameObject* group = Prop(nullptr, "group", nullptr);
  auto* o = Optimiser(group);
  Frames(1);
  // Even with nothing to merge, one combined object is made, so the list is not empty.
  ASSERT_EQ(o->combinedObjects().size(), 1u);
  EXPECT_EQ(o->combinedObjects()[0]->GetComponent<MeshFilter>()->sharedMesh()->vertexCount(), 0);
  EXPECT_TRUE(group->activeSelf());
}

TEST(DrawCallCopy, MissingListCopiesNothing) {
  std::vector<int> dest(3, 0), src{1, 2, 3};
  DrawCallOptimizaer::Copy<int>(&dest, nullptr, 0, 3);
  EXPECT_EQ(dest, (std::vector<int>{0, 0, 0}));
  // Writing starts at index 1: 1 becomes 10 there, 2 becomes 20 at index 2, and the third value
  // has no place left.
  DrawCallOptimizaer::Copy<int>(&dest, &src, 1, 3, [](int v) { return v * 10; });
  EXPECT_EQ(dest, (std::vector<int>{0, 10, 20}));  // stops at the end of dest
}

}  // namespace
}  // namespace uikittest

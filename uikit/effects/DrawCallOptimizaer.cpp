/*
 * Merges the meshes of this object and its active descendants into combined meshes. Start collects
 * the transforms, packs their meshes into groups that fit the 16-bit limit, and for each group
 * builds an object from the template, lets mergeMeshes fill it and then switches the sources off.
 * The sources go off after a successful merge, so a failed one doesn't hide its own group.
 */
#include "uikit/effects/DrawCallOptimizaer.h"

#include <functional>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Mesh.h"

using namespace eng;

void LogCopyNullRef() { Debug::LogError("Null ref error"); }

namespace {

void Collect(Transform* t, std::vector<Transform*>& out) {
  // An inactive object ends the walk of its whole branch; parents come before their children.
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  out.push_back(t);
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

}  // namespace

void DrawCallOptimizaer::Start() {
  std::vector<Transform*> all;
  Collect(transform(), all);

  // Groups in source order, each below the 16-bit limit.
  struct Group {
    std::vector<Transform*> sources;
    std::vector<std::shared_ptr<Mesh>> meshes;
    int vertices = 0;
  };
  std::vector<Group> groups(1);
  for (Transform* t : all) {
    MeshFilter* filter = t->gameObject()->GetComponent<MeshFilter>();
    if (!filter) continue;
    std::shared_ptr<Mesh> mesh = filter->mesh();
    int n = mesh ? mesh->vertexCount() : 0;
    if (n > MaxVerticesPerMesh) {
      Debug::LogWarning("DrawCallOptimizaer: a mesh past the 16-bit index limit is left unmerged");
      continue;
    }
    // Just the last group is tried, which keeps the source order but may leave room unused in
    // earlier groups.
    if (groups.back().vertices + n > MaxVerticesPerMesh) groups.emplace_back();
    groups.back().sources.push_back(t);
    groups.back().meshes.push_back(mesh);
    groups.back().vertices += n;
  }

  for (Group& g : groups) {
    GameObject* go = Instantiate(emptyCombinedPrefab, Vector3{0, 0, 0}, Quaternion::identity());
    MeshFilter* mf = go ? go->GetComponent<MeshFilter>() : nullptr;
    if (!mf) {
      Debug::LogError("DrawCallOptimizaer: the template has no mesh filter");
      return;  // nothing to put the mesh on; the sources stay as they are
    }
    combined_.push_back(go);
    if (!mergeMeshes(mf, g.meshes, g.sources)) continue;
    for (Transform* t : g.sources) t->gameObject()->SetActive(false);
  }
}

std::shared_ptr<Mesh> DrawCallOptimizaer::mergeMeshes(MeshFilter* mf, const std::vector<std::shared_ptr<Mesh>>& meshes,
                                                      const std::vector<Transform*>& childrens) {
  if (!mf || meshes.size() != childrens.size()) {
    Debug::LogError("DrawCallOptimizaer: no mesh filter, or meshes and transforms differ in number");
    return nullptr;
  }
  // Counted in 64 bits so that the sum can't overflow before it is checked against the limit.
  long long V = 0, I = 0;
  for (const auto& m : meshes) {
    if (!m) continue;
    V += m->vertexCount();
    I += static_cast<long long>(m->triangles().size());
  }
  if (V > MaxVerticesPerMesh) {
    Debug::LogError("DrawCallOptimizaer: merged mesh would pass the 16-bit index limit");
    return nullptr;
  }
  std::vector<Vector3> positions(static_cast<size_t>(V));
  std::vector<int> indices(static_cast<size_t>(I));
  int o = 0, s = 0;
  for (size_t k = 0; k < meshes.size(); ++k) {
    const auto& m = meshes[k];
    if (!m) continue;
    Transform* t = childrens[k];
    std::vector<int> tris = m->triangles();
    // Start places the combined object at the origin without rotation, so the points are stored in
    // world space.
    Copy<Vector3>(&positions, &m->vertices(), o, m->vertexCount(),
                  [t](Vector3 p) { return t ? t->TransformPoint(p) : p; });
    // Each mesh's indices shift by the number of vertices before it: after a 3-vertex mesh, 0 to 3
    // become 3 to 6.
    Copy<int>(&indices, &tris, s, static_cast<int>(tris.size()), [o](int i) { return i + o; });
    o += m->vertexCount();
    s += static_cast<int>(tris.size());
  }
  auto merged = std::make_shared<Mesh>();
  merged->setVertices(std::move(positions));
  merged->setTriangles(std::move(indices));
  // Normals aren't copied from the sources, so they are worked out from the merged triangles.
  merged->RecalculateNormals();
  merged->RecalculateBounds();
  mf->setMesh(merged);
  return merged;
}

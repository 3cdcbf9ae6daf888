/*
 * Holds mesh geometry and keeps its lists consistent with the vertex count. Vertices go in first,
 * because per-vertex lists and triangles are checked against the count at the time they are set;
 * changing the vertices later drops whatever no longer fits. Changes to the geometry raise the
 * version. MeshFilter adds copy on first use, with a flag telling whether the mesh it holds is
 * already its own.
 */
#include "platform/scene/Mesh.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

void Mesh::setVertices(std::vector<Vector3>&& v) {
  vertices_ = std::move(v);
  VerticesChanged();
}

void Mesh::setVertices(const std::vector<Vector3>& v) {
  vertices_.assign(v.begin(), v.end());
  VerticesChanged();
}

// Does not touch the bounds; SetTriangles and RecalculateBounds do that. Lists that still fit are
// kept, so moving vertices without changing their number loses nothing.
void Mesh::VerticesChanged() {
  const std::size_t n = vertices_.size();
  if (!normals_.empty() && normals_.size() != n) normals_.clear();
  if (!uv_.empty() && uv_.size() != n) uv_.clear();
  if (!uv2_.empty() && uv2_.size() != n) uv2_.clear();
  if (!colors_.empty() && colors_.size() != n) colors_.clear();
  // A list is dropped whole: going from 4 vertices to 3 clears 0,1,2,0,2,3 but keeps 0,1,2.
  for (auto& s : submeshes_)
    if (!IndicesValid(s, "triangles")) s.clear();
  ++version_;
}

template <class T>
bool Mesh::SetPerVertex(std::vector<T>& dst, std::vector<T> v, const char* what) {
  // An empty list passes and removes the attribute. A refused one leaves the old data and version
  // as they were.
  if (!v.empty() && v.size() != vertices_.size()) {
    Debug::LogError("Mesh '" + name + "': " + what + " has " + std::to_string(v.size()) +
                    " entries; it needs one for each of the " + std::to_string(vertices_.size()) + " vertices");
    return false;
  }
  dst = std::move(v);
  ++version_;
  return true;
}

bool Mesh::setNormals(std::vector<Vector3> v) { return SetPerVertex(normals_, std::move(v), "normals"); }
bool Mesh::setUv(std::vector<Vector2> v) { return SetPerVertex(uv_, std::move(v), "uv"); }
bool Mesh::setUv2(std::vector<Vector2> v) { return SetPerVertex(uv2_, std::move(v), "uv2"); }
bool Mesh::setColors(std::vector<Color> v) { return SetPerVertex(colors_, std::move(v), "colors"); }

bool Mesh::IndicesValid(const std::vector<int>& t, const char* what) const {
  if (t.size() % 3 != 0) {
    Debug::LogError("Mesh '" + name + "': " + what + " length " + std::to_string(t.size()) +
                    " is not a multiple of 3");
    return false;
  }
  const int n = vertexCount();
  for (int i : t)
    if (i < 0 || i >= n) {
      Debug::LogError("Mesh '" + name + "': " + what + " refer to vertex " + std::to_string(i) + " of " +
                      std::to_string(n));
      return false;
    }
  return true;
}

// Builds a new joined list on each call, without the submesh borders; GetTriangles returns a
// reference to one list instead.
std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

bool Mesh::SetTriangles(std::vector<int> t, int submesh) {
  if (submesh < 0 || submesh >= subMeshCount()) {
    Debug::LogError("Mesh '" + name + "': submesh " + std::to_string(submesh) + " out of range");
    return false;
  }
  if (!IndicesValid(t, "triangles")) return false;
  submeshes_[submesh] = std::move(t);
  // Covers all vertices, not just those this submesh uses, and replaces bounds given through
  // setBounds.
  RecalculateBounds();
  ++version_;
  return true;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  // Static, so the reference returned for an index out of range stays valid after the call.
  static const std::vector<int> none;
  if (submesh < 0 || submesh >= subMeshCount()) return none;
  return submeshes_[submesh];
}

void Mesh::setSubMeshCount(int n) {
  // At least one submesh remains, so setTriangles has its submesh 0. Shrinking discards the last
  // lists; growing adds empty ones.
  submeshes_.resize(static_cast<std::size_t>(std::max(1, n)));
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a vertex instead of zero keeps the origin out: x values 2 and 6 give 2..6.
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (auto& v : vertices_) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  // In place: a mesh whose normals follow its moving vertices every frame keeps its storage.
  std::vector<Vector3>& n = normals_;
  // Zeroed first because the loop below adds to each entry.
  n.assign(vertices_.size(), Vector3{});
  for (auto& s : submeshes_)
    for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
      // Indices need no check here, since SetTriangles and VerticesChanged keep out lists that
      // point past the vertices.
      const Vector3& a = vertices_[s[i]];
      const Vector3& b = vertices_[s[i + 1]];
      const Vector3& c = vertices_[s[i + 2]];
      // The cross product's length is twice the area: larger faces weigh more. Clockwise
      // winding faces the viewer, as the engine's front faces do.
      Vector3 face = Vector3::Cross(b - a, c - a);
      // Legs of 2 and 2 at a right angle add a vector of length 4, legs of 1 and 1 add length 1,
      // so the larger face counts four times as much.
      n[s[i]] += face;
      n[s[i + 1]] += face;
      n[s[i + 2]] += face;
    }
  for (auto& v : n) v = v.normalized();
  ++version_;
}

// The argument has no effect. The number of submeshes stays, with empty lists, and the version
// counts on instead of restarting.
void Mesh::Clear(bool) {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  for (auto& s : submeshes_) s.clear();
  bounds_ = Bounds();
  ++version_;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  // Later calls return the same copy, so edits add up in it while other holders of the shared mesh
  // do not see them.
  if (!ownsInstance_) {
    auto copy = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
    copy->name = (mesh_ ? mesh_->name : std::string("Mesh")) + " Instance";
    mesh_ = std::move(copy);
    ownsInstance_ = true;
  }
  return mesh_;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  // The given mesh counts as the filter's own, so mesh() returns it uncopied; after null, mesh()
  // makes an empty one.
  ownsInstance_ = mesh_ != nullptr;
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  // The next mesh() call copies again, even if the filter had its own mesh before.
  ownsInstance_ = false;
}

}  // namespace eng

/*
 * Holds a mesh's vertices and index triples, accepts a new mesh only as a whole, and bounds it by
 * its vertices whether or not it is convex.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {

void MeshCollider::setConvex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  ShapeChanged();
}

// Everything is checked before the moves, so a refused mesh leaves the old one untouched. With 4
// vertices the valid indices are 0 to 3. Two empty lists pass and clear the mesh.
bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  for (const Vector3& v : vertices)
    if (!CheckFinite("mesh vertex", v)) return false;
  if (triangles.size() % 3 != 0) {
    Debug::LogError("MeshCollider: the triangle list of '" + gameObject()->name() + "' is not made of index triples");
    return false;
  }
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      Debug::LogError("MeshCollider: the mesh of '" + gameObject()->name() + "' names vertex " + std::to_string(i) +
                      " of " + std::to_string(vertices.size()));
      return false;
    }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
  return true;
}

Bounds MeshCollider::ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const {
  // Without vertices there is no first point to start from, so the result is a box of no size at
  // the position.
  if (vertices_.empty()) return Bounds(pos, {});
  Bounds b(pos + rot * Vector3::Scale(scale, vertices_[0]), {});
  for (const Vector3& v : vertices_) b.Encapsulate(pos + rot * Vector3::Scale(scale, v));
  return b;
}

}  // namespace eng

#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace eng {

// A shape made from a mesh: its convex hull when `convex` is set, else the triangles
// themselves. Triangle meshes are for static geometry; on a rigid body the hull is used.
class MeshCollider : public Collider {
 public:
  bool convex() const { return convex_; }
  void setConvex(bool on);
  // Vertices in the object's space and triangles as index triples. Refused (with a log line)
  // when a vertex is not finite or an index is out of range.
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }

  ShapeKind shapeKind() const override { return ShapeKind::Mesh; }
  Vector3 shapeCenter() const override { return {}; }

 protected:
  Bounds ShapeBounds(const Vector3& pos, const Quaternion& rot, const Vector3& scale) const override;

 private:
  bool convex_ = false;
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace eng

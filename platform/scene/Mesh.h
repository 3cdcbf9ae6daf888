#pragma once
// Meshes (vertex and index data with bounds) and the mesh filter that holds one for a
// renderer. As with materials, `meshFilter->mesh()` gives the filter its own copy on first
// use; `sharedMesh()` does not.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace eng {

class Mesh {
 public:
  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  // New positions; index lists that now point past the end are dropped (with an error line),
  // and per-vertex lists of another length are cleared.
  void setVertices(std::vector<Vector3>&& v);
  // Copies into the mesh's own storage, which keeps its size: a mesh animated every frame
  // from a kept array allocates nothing.
  void setVertices(const std::vector<Vector3>& v);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Per-vertex lists: empty, or exactly one entry a vertex (other sizes are refused).
  const std::vector<Vector3>& normals() const { return normals_; }
  bool setNormals(std::vector<Vector3> v);
  const std::vector<Vector2>& uv() const { return uv_; }
  bool setUv(std::vector<Vector2> v);
  const std::vector<Vector2>& uv2() const { return uv2_; }
  bool setUv2(std::vector<Vector2> v);
  const std::vector<Color>& colors() const { return colors_; }
  bool setColors(std::vector<Color> v);

  // Triangles: three indices each, into the vertex list. A list whose length is not a
  // multiple of three or that points past the vertices is refused with an error line.
  std::vector<int> triangles() const;  // every submesh's, in order
  bool setTriangles(std::vector<int> t) { return SetTriangles(std::move(t), 0); }
  bool SetTriangles(std::vector<int> t, int submesh);
  const std::vector<int>& GetTriangles(int submesh) const;
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void setSubMeshCount(int n);

  const Bounds& bounds() const { return bounds_; }
  void setBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  // Smooth normals: each vertex takes the normalised sum of its triangles' area-weighted
  // face normals.
  void RecalculateNormals();
  void Clear(bool keepVertexLayout = true);
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  // Bumped by every change, so a renderer knows when to upload again.
  int version() const { return version_; }

 private:
  template <class T>
  bool SetPerVertex(std::vector<T>& dst, std::vector<T> v, const char* what);
  void VerticesChanged();
  bool IndicesValid(const std::vector<int>& t, const char* what) const;
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector2> uv_, uv2_;
  std::vector<Color> colors_;
  std::vector<std::vector<int>> submeshes_{1};
  Bounds bounds_;
  bool dynamic_ = false;
  int version_ = 0;
};

class MeshFilter : public Component {
 public:
  // The filter's own mesh: on first use a copy of the shared one (an empty mesh if none).
  std::shared_ptr<Mesh> mesh();
  void setMesh(std::shared_ptr<Mesh> m);
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> m);

 private:
  std::shared_ptr<Mesh> mesh_;
  bool ownsInstance_ = false;
};

}  // namespace eng

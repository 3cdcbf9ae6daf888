#pragma once
// The mesh a graphic builds: vertices (position, colour, texture coordinate) and triangles.
// Mesh modifiers receive it after the graphic has filled it and may rewrite it.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace eng {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector2 uv0;
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};

  static UIVertex simpleVert() { return {}; }
};

// The finished mesh a graphic keeps for drawing.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
};

class VertexHelper {
 public:
  VertexHelper() = default;
  explicit VertexHelper(const UIMesh& mesh) : verts_(mesh.vertices), indices_(mesh.indices) {}

  void Clear() {
    verts_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(verts_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void PopulateUIVertex(UIVertex& vertex, int i) const;
  void SetUIVertex(const UIVertex& vertex, int i);
  void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0);
  void AddVert(const UIVertex& v) { verts_.push_back(v); }
  void AddTriangle(int a, int b, int c);
  // Four vertices (bottom-left, top-left, top-right, bottom-right) as two triangles.
  void AddUIVertexQuad(const UIVertex quad[4]);
  void AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices);
  // Vertices taken three at a time as triangles.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  // The mesh as a triangle list: one vertex per index (six per quad).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  void FillMesh(UIMesh& mesh) const;

 private:
  std::vector<UIVertex> verts_;
  std::vector<int> indices_;
};

}  // namespace eng

/*
 * Collects vertices and triangle indices in two lists and copies them out, either as an indexed
 * mesh or as a flat stream with one vertex per index. Indices count from the start of the whole
 * list, so the bulk adds note the vertex count before they append and offset their triangles by
 * it. AddTriangle stores its indices unchecked.
 */
#include "platform/ui/canvas/VertexHelper.h"

#include "platform/engine/Debug.h"

namespace eng {

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
  if (i < 0 || i >= currentVertCount()) {
    Debug::LogError("VertexHelper: vertex " + std::to_string(i) + " is out of range");
    return;
  }
  vertex = verts_[i];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  if (i < 0 || i >= currentVertCount()) {
    Debug::LogError("VertexHelper: vertex " + std::to_string(i) + " is out of range");
    return;
  }
  verts_[i] = vertex;
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  verts_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  int start = currentVertCount();
  for (int i = 0; i < 4; ++i) verts_.push_back(quad[i]);
  // With 4 vertices already present the triangles are 4, 5, 6 and 6, 7, 4: both share the diagonal
  // and wind the same way.
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& verts, const std::vector<int>& indices) {
  int start = currentVertCount();
  verts_.insert(verts_.end(), verts.begin(), verts.end());
  for (int i : indices) indices_.push_back(start + i);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  int start = currentVertCount();
  verts_.insert(verts_.end(), stream.begin(), stream.end());
  // One or two vertices left over at the end are stored but get no triangle: 7 vertices make two
  // triangles.
  for (size_t i = 0; i + 2 < stream.size(); i += 3)
    AddTriangle(start + static_cast<int>(i), start + static_cast<int>(i) + 1, start + static_cast<int>(i) + 2);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  // AddTriangle accepts indices before their vertices exist, so the range is checked here.
  for (int i : indices_)
    if (i >= 0 && i < currentVertCount()) stream.push_back(verts_[i]);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  mesh.vertices = verts_;
  mesh.indices = indices_;
}

}  // namespace eng

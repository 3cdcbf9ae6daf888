#pragma once
// Merges the meshes of every active mesh-carrying object at and below its object into one
// mesh on a new object made from a template (which brings the renderer and its one material),
// then deactivates the sources: a static group of props costs one draw.
// A merged mesh stays below the 16-bit index limit: a group with more vertices is split over
// several merged objects, and a single mesh that is already too big is left as it was.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MonoBehaviour.h"

namespace eng {
class Mesh;
class MeshFilter;
}  // namespace eng

class DrawCallOptimizaer : public eng::MonoBehaviour {
 public:
  static constexpr int MaxVerticesPerMesh = 65535;

  template <class Tm>
  using Action = std::function<Tm(Tm)>;

  eng::PrefabRef emptyCombinedPrefab;

  // The merged mesh of `meshes` (world positions through `childrens`, same order), set on
  // `mf`. Null, with an error line, when the lists differ in length or the total passes the
  // 16-bit limit.
  std::shared_ptr<eng::Mesh> mergeMeshes(eng::MeshFilter* mf, const std::vector<std::shared_ptr<eng::Mesh>>& meshes,
                                         const std::vector<eng::Transform*>& childrens);

  // dest[destStart + i] = action(source[i]) (or source[i]) for i < size. A missing list logs
  // "Null ref error"; elements past either end are not touched.
  template <class Tm>
  static void Copy(std::vector<Tm>* dest, const std::vector<Tm>* source, int destStart, int size,
                   const Action<Tm>& action = nullptr);

  // The objects made from the template (one per group), after the first frame.
  const std::vector<eng::GameObject*>& combinedObjects() const { return combined_; }

 protected:
  void Start() override;

 private:
  std::vector<eng::GameObject*> combined_;
};

void LogCopyNullRef();

template <class Tm>
void DrawCallOptimizaer::Copy(std::vector<Tm>* dest, const std::vector<Tm>* source, int destStart, int size,
                              const Action<Tm>& action) {
  if (!dest || !source) {
    LogCopyNullRef();
    return;
  }
  for (int i = 0; i < size; ++i) {
    if (i >= static_cast<int>(source->size()) || destStart + i < 0 ||
        destStart + i >= static_cast<int>(dest->size()))
      break;
    (*dest)[destStart + i] = action ? action((*source)[i]) : (*source)[i];
  }
}

#pragma once
// Lines up the widgets that are the direct children of its object in one row or one column,
// each next to the previous with a fixed spacing, sized by the widgets' bounds. It lays out on
// its first frame, when enabled and again two frames later (after the children settle their
// sizes), on request, or every frame while repoToggle is set; RepositionSmooth glides the
// widgets from their old places to the new ones.
//
// Child order: without pivotIsTop the last child comes first, so a row ends with the first
// child at its right end and a column with the first child on top; with pivotIsTop (columns)
// the first child is on top and the column grows downwards from the grid object.
#include <vector>

#include "backend/kit/CoroutineAgent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/widgets/UIWidget.h"

namespace UIExtensions {

class Grid : public eng::MonoBehaviour {
 public:
  enum class Type { Horizontal = 0, Vertical = 1 };
  enum class Anchor { Min = 0, Center = 1, Max = 2 };

  bool ignoreChildren = false;  // measure a widget without the widgets below it
  bool ignoreDeactive = false;  // measure without the inactive ones below it
  Type type = Type::Horizontal;
  Anchor anchor = Anchor::Min;
  bool RepositionOnStart = true;
  bool IgnoreTimeScale = true;  // glides on real time
  bool pivotIsTop = false;
  float Spacing = 10;
  std::vector<eng::Ref<eng::UIWidget>> widgets;
  bool repoToggle = false;

  void Reposition();
  void Repo() { Reposition(); }
  void RepositionWithoutUpdate();
  void RepositionSmooth(float LerpTime);
  void UpdateWidgets();
  float GetWidth() const;
  float GetHeight() const;
  // The children that exist and are active in the scene, in child order.
  std::vector<eng::Transform*> GetChildList() const;
  void RepoToggle() { repoToggle = true; }
  void RetpoToggleOff() { repoToggle = false; }
  eng::Coroutine repoWithDelay();
  eng::Coroutine repoNextFrame();
  // One widget's glide (runs on the shared host).
  eng::Coroutine AnimatePos(float LerpTime, eng::Vector3 a, eng::Vector3 b, eng::Transform* targetTransform);

  // The shared host of the glides: made on first use (an object "CoroutineAgent"), again
  // after a scene load took the last one.
  static ::CoroutineAgent* CoroutineAgent();

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  eng::Bounds WholeBounds(const eng::UIWidget* w) const;
  static inline eng::Ref<::CoroutineAgent> coroutineAgent;
};

}  // namespace UIExtensions

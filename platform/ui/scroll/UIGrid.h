#pragma once
// Lays its children out in cells of cellWidth x cellHeight: in rows (Horizontal) or columns
// (Vertical), maxPerLine per line (0: one line), optionally sorted, with inactive children
// left out when hideInactive. The pivot places the block relative to the grid's origin
// (TopLeft: the first cell's centre at the origin). Lays out on its first frame and whenever
// repositionNow is set (then at the next frame).
#include <functional>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

class UIGrid : public MonoBehaviour {
 public:
  enum class Arrangement { Horizontal, Vertical, CellSnap };
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  Arrangement arrangement = Arrangement::Horizontal;
  Sorting sorting = Sorting::None;
  UIWidget::Pivot pivot = UIWidget::Pivot::TopLeft;
  int maxPerLine = 0;
  float cellWidth = 200;
  float cellHeight = 200;
  // Glide the children to their cells instead of placing them at once.
  bool animateSmoothly = false;
  bool hideInactive = false;
  // After laying out, keep the children inside the enclosing panel's clip region.
  bool keepWithinPanel = false;
  UIDelegate<> onReposition;
  std::function<bool(Transform*, Transform*)> onCustomSort;  // "a before b"

  void repositionNow(bool on);
  bool repositionNow() const { return reposition_; }

  // The children taking part, in layout order.
  std::vector<Transform*> GetChildList() const;
  Transform* GetChild(int index) const;
  int GetIndex(const Transform* t) const;
  void AddChild(Transform* t);
  bool RemoveChild(Transform* t);

  void Reposition();
  void ConstrainWithinPanel();

 protected:
  void Start() override;
  void Update() override;
  virtual void Sort(std::vector<Transform*>& list) const;
  void ResetPosition(const std::vector<Transform*>& list);

  bool reposition_ = false;
  bool started_ = false;
};

}  // namespace eng

#pragma once
// Lays its children out by their own sizes (the widget bounds of each child): `columns` per
// row (0: one row), rows going down (or up), each cell aligned by cellAlignment within its
// row and column, `padding` around every cell; the pivot places the whole block.
#include <functional>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/input/UIDelegate.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

class UITable : public MonoBehaviour {
 public:
  enum class Direction { Down, Up };
  enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

  int columns = 0;
  Direction direction = Direction::Down;
  Sorting sorting = Sorting::None;
  UIWidget::Pivot pivot = UIWidget::Pivot::TopLeft;
  UIWidget::Pivot cellAlignment = UIWidget::Pivot::TopLeft;
  bool hideInactive = true;
  bool keepWithinPanel = false;
  Vector2 padding;
  UIDelegate<> onReposition;
  std::function<bool(Transform*, Transform*)> onCustomSort;

  void repositionNow(bool on);
  bool repositionNow() const { return reposition_; }
  std::vector<Transform*> GetChildList() const;
  void Reposition();

 protected:
  void Start() override;
  void LateUpdate() override;
  void RepositionVariableSize(const std::vector<Transform*>& children);

  bool reposition_ = false;
};

}  // namespace eng

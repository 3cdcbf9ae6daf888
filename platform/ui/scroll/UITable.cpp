/*
 * Places children in rows and columns sized by their widgets. Reposition gathers and sorts them
 * with GetChildList, hands them to RepositionVariableSize to measure and place, then optionally
 * fits the block into the enclosing panel and raises onReposition. The component switches itself
 * off after each Start or LateUpdate, so an idle table costs no frame time, and
 * repositionNow(true) wakes it for another pass.
 */
#include "platform/ui/scroll/UITable.h"

#include <algorithm>

#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"

namespace eng {

void UITable::repositionNow(bool on) {
  if (!on) return;
  reposition_ = true;
  // Without this a table that has switched itself off would get no LateUpdate to see the flag.
  setEnabled(true);
}

std::vector<Transform*> UITable::GetChildList() const {
  std::vector<Transform*> list;
  for (Transform* t : transform()->children())
    if (!hideInactive || t->gameObject()->activeInHierarchy()) list.push_back(t);
  // The sorts are stable, so children with equal keys keep their order under the parent.
  auto byName = [](Transform* a, Transform* b) { return a->gameObject()->name() < b->gameObject()->name(); };
  switch (sorting) {
    case Sorting::Alphabetic: std::stable_sort(list.begin(), list.end(), byName); break;
    case Sorting::Horizontal:
      std::stable_sort(list.begin(), list.end(),
                       [](Transform* a, Transform* b) { return a->localPosition().x < b->localPosition().x; });
      break;
    case Sorting::Vertical:
      std::stable_sort(list.begin(), list.end(),
                       [](Transform* a, Transform* b) { return a->localPosition().y > b->localPosition().y; });
      break;
    case Sorting::Custom:
      if (onCustomSort) std::stable_sort(list.begin(), list.end(), onCustomSort);
      break;
    case Sorting::None: break;
  }
  return list;
}

void UITable::Start() {
  Reposition();
  setEnabled(false);
}

void UITable::LateUpdate() {
  if (reposition_) Reposition();
  setEnabled(false);
}

void UITable::Reposition() {
  reposition_ = false;
  RepositionVariableSize(GetChildList());
  if (keepWithinPanel)
    if (UIPanel* p = NGUITools::FindInParents<UIPanel>(gameObject())) {
      p->ConstrainTargetToBounds(transform(), true);
      // Fitting the block can shift the content, so the bars of a scroll view on that panel are
      // brought up to date.
      if (auto* sv = p->gameObject()->GetComponent<UIScrollView>()) sv->UpdateScrollbars(true);
    }
  onReposition.Invoke();
}

void UITable::RepositionVariableSize(const std::vector<Transform*>& children) {
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  int cols = columns > 0 ? columns : n;
  // Rounds up so a part-filled last row counts: 7 children in 3 columns give 9 / 3 = 3 rows.
  int rows = columns > 0 ? (n + columns - 1) / columns : 1;

  // Each child's box (scaled by its own scale), and the boxes of every row and column.
  std::vector<Bounds> cell(n);
  std::vector<Bounds> colBox(cols), rowBox(rows);
  std::vector<bool> colSet(cols, false), rowSet(rows, false);
  for (int i = 0; i < n; ++i) {
    Transform* t = children[i];
    Bounds b = NGUIMath::CalculateRelativeWidgetBounds(t, t, !hideInactive);
    Vector3 s = t->localScale();
    b.SetMinMax(Vector3::Scale(b.min(), s), Vector3::Scale(b.max(), s));
    cell[i] = b;
    int x = i % cols, y = i / cols;
    // The first box is copied, since growing a default box would also take in the origin.
    if (colSet[x]) colBox[x].Encapsulate(b); else { colBox[x] = b; colSet[x] = true; }
    if (rowSet[y]) rowBox[y].Encapsulate(b); else { rowBox[y] = b; rowSet[y] = true; }
  }

  Vector2 po = NGUIMath::GetPivotOffset(cellAlignment);
  float xOffset = 0, yOffset = 0;
  for (int i = 0; i < n; ++i) {
    Transform* t = children[i];
    int x = i % cols, y = i / cols;
    const Bounds& b = cell[i];
    const Bounds& bc = colBox[x];
    const Bounds& br = rowBox[y];
    Vector3 pos = t->localPosition();
    float bw = b.size().x, bh = b.size().y;
    // Puts the box's left edge at xOffset wherever the child's own origin lies: a box from -20 to
    // 80 has extent 50 and centre 30, so the child goes to xOffset + 20.
    pos.x = xOffset + b.extents.x - b.center.x;
    // Shares out the column's spare width by alignment: a child 60 wide in a column of 100,
    // centred (0.5), moves right by 20, plus the padding.
    pos.x -= Mathf::Lerp(0, bw - bc.size().x, po.x) - padding.x;
    if (direction == Direction::Down) {
      // Going down, the box's top edge is set at -yOffset; going up, its bottom edge is set at
      // yOffset.
      pos.y = -yOffset - b.extents.y - b.center.y;
      pos.y += Mathf::Lerp(bh - br.size().y, 0, po.y) - padding.y;
    } else {
      pos.y = yOffset + b.extents.y - b.center.y;
      pos.y -= Mathf::Lerp(0, bh - br.size().y, po.y) - padding.y;
    }
    t->setLocalPosition(pos);
    xOffset += bc.size().x + padding.x * 2;
    if (x == cols - 1) {
      xOffset = 0;
      yOffset += br.size().y + padding.y * 2;
    }
  }

  if (pivot == UIWidget::Pivot::TopLeft) return;
  Vector2 pp = NGUIMath::GetPivotOffset(pivot);
  Bounds all = NGUIMath::CalculateRelativeWidgetBounds(transform());
  // For a centred pivot, a block of 300 by 200 gives fx = 150 and fy = -100, so the children move
  // left by 150 and up by 100.
  float fx = Mathf::Lerp(0, all.size().x, pp.x);
  float fy = Mathf::Lerp(-all.size().y, 0, pp.y);
  for (Transform* t : children) {
    Vector3 pos = t->localPosition();
    pos.x -= fx;
    pos.y -= fy;
    t->setLocalPosition(pos);
  }
}

}  // namespace eng

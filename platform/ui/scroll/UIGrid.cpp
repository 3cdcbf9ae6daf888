/*
 * Lays out the children of a transform in cells, in sibling or sorted order. Reposition collects
 * the list, places it, optionally constrains it within the panel, then notifies onReposition. The
 * component stays disabled between layouts: Start and Update both switch it off, and repositionNow
 * enables it for one more Update. With animateSmoothly the cells become SpringPosition targets, so
 * items may still be moving when the listeners run.
 */
#include "platform/ui/scroll/UIGrid.h"

#include <algorithm>

#include "platform/ui/widgets/NGUIMath.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/scroll/SpringPosition.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"

namespace eng {

void UIGrid::repositionNow(bool on) {
  // Passing false does not cancel a layout already requested.
  if (!on) return;
  reposition_ = true;
  setEnabled(true);
}

std::vector<Transform*> UIGrid::GetChildList() const {
  std::vector<Transform*> list;
  for (Transform* t : transform()->children())
    if (!hideInactive || t->gameObject()->activeInHierarchy()) list.push_back(t);
  // Custom sorting without a function keeps sibling order; calling an empty std::function would
  // throw.
  if (sorting != Sorting::None && !(sorting == Sorting::Custom && !onCustomSort)) Sort(list);
  return list;
}

void UIGrid::Sort(std::vector<Transform*>& list) const {
  switch (sorting) {
    case Sorting::Alphabetic:
      std::stable_sort(list.begin(), list.end(),
                       [](Transform* a, Transform* b) { return a->gameObject()->name() < b->gameObject()->name(); });
      break;
    case Sorting::Horizontal:
      std::stable_sort(list.begin(), list.end(),
                       [](Transform* a, Transform* b) { return a->localPosition().x < b->localPosition().x; });
      break;
    // Larger y comes first, so the list runs from top to bottom.
    case Sorting::Vertical:
      std::stable_sort(list.begin(), list.end(),
                       [](Transform* a, Transform* b) { return a->localPosition().y > b->localPosition().y; });
      break;
    case Sorting::Custom:
      std::stable_sort(list.begin(), list.end(), onCustomSort);
      break;
    case Sorting::None:
      break;
  }
}

Transform* UIGrid::GetChild(int index) const {
  auto list = GetChildList();
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

int UIGrid::GetIndex(const Transform* t) const {
  auto list = GetChildList();
  auto it = std::find(list.begin(), list.end(), t);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void UIGrid::AddChild(Transform* t) {
  if (!t) return;
  t->SetParent(transform(), false);
  Reposition();
}

bool UIGrid::RemoveChild(Transform* t) {
  if (!t || t->parent() != transform()) return false;
  t->SetParent(nullptr, true);
  Reposition();
  return true;
}

void UIGrid::Start() {
  started_ = true;
  // The first layout puts items in place at once; the setting is restored for later ones.
  bool smooth = animateSmoothly;
  animateSmoothly = false;
  Reposition();
  animateSmoothly = smooth;
  setEnabled(false);
}

void UIGrid::Update() {
  Reposition();
  setEnabled(false);
}

void UIGrid::Reposition() {
  reposition_ = false;
  ResetPosition(GetChildList());
  if (keepWithinPanel) ConstrainWithinPanel();
  onReposition.Invoke();
}

void UIGrid::ResetPosition(const std::vector<Transform*>& list) {
  // x counts along a line and y counts lines, whichever way the lines run. With 3 per line and
  // cells of 100 by 50, the sixth item has x = 2, y = 1: Horizontal puts it at (200, -50),
  // Vertical at (100, -100).
  int x = 0, y = 0, maxX = 0, maxY = 0;
  for (Transform* t : list) {
    Vector3 pos = t->localPosition();
    float depth = pos.z;
    if (arrangement == Arrangement::CellSnap) {
      // A position of 130 with cells of 100 snaps to 100. A cell size of zero or less leaves that
      // axis alone and avoids the division.
      if (cellWidth > 0) pos.x = Mathf::Round(pos.x / cellWidth) * cellWidth;
      if (cellHeight > 0) pos.y = Mathf::Round(pos.y / cellHeight) * cellHeight;
    } else if (arrangement == Arrangement::Horizontal) {
      pos = {cellWidth * x, -cellHeight * y, depth};
    } else {
      pos = {cellWidth * y, -cellHeight * x, depth};
    }
    if (animateSmoothly && (pos - t->localPosition()).sqrMagnitude() > 0.0001f) {
      SpringPosition* sp = SpringPosition::Begin(t->gameObject(), pos, 15);
      sp->updateScrollView = true;
      sp->ignoreTimeScale = true;
    } else {
      t->setLocalPosition(pos);
    }
    maxX = Mathf::Max(maxX, x);
    maxY = Mathf::Max(maxY, y);
    // With maxPerLine at zero or below the line never wraps.
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
  if (pivot == UIWidget::Pivot::TopLeft) return;
  // Shift the block so the pivot point of its cell centres sits at the origin.
  Vector2 po = NGUIMath::GetPivotOffset(pivot);
  // Three cells of width 100 in one row have maxX = 2; a pivot offset of 0.5 gives fx = 100,
  // moving them from 0, 100, 200 to -100, 0, 100. In the other arrangement maxX counts rows, so
  // the two maxima swap axes.
  float fx, fy;
  if (arrangement == Arrangement::Horizontal) {
    fx = Mathf::Lerp(0, maxX * cellWidth, po.x);
    fy = Mathf::Lerp(-maxY * cellHeight, 0, po.y);
  } else {
    fx = Mathf::Lerp(0, maxY * cellWidth, po.x);
    fy = Mathf::Lerp(-maxX * cellHeight, 0, po.y);
  }
  for (Transform* t : list) {
    auto* sp = t->gameObject()->GetComponent<SpringPosition>();
    // A moving item has its target shifted instead of its position, as the spring would otherwise
    // pull it back to the unshifted cell.
    if (sp && sp->enabled()) {
      sp->target.x -= fx;
      sp->target.y -= fy;
    } else {
      Vector3 pos = t->localPosition();
      pos.x -= fx;
      pos.y -= fy;
      t->setLocalPosition(pos);
    }
  }
}

void UIGrid::ConstrainWithinPanel() {
  UIPanel* p = NGUITools::FindInParents<UIPanel>(gameObject());
  // A grid outside any panel has nothing to be constrained to.
  if (!p) return;
  p->ConstrainTargetToBounds(transform(), true);
  if (auto* sv = p->gameObject()->GetComponent<UIScrollView>()) sv->UpdateScrollbars(true);
}

}  // namespace eng

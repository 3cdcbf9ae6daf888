/*
 * Makes a fixed set of children act as a much longer list by moving those that fall too far behind
 * the view to the other end. Start orders and spaces them, then WrapContent runs each time the
 * panel's clip moves. Whenever a child is placed or wrapped, UpdateItem tells onInitializeItem
 * which entry it now stands for. The sorts depend on CacheScrollView for the panel and the scroll
 * axis.
 */
#include "platform/ui/scroll/UIWrapContent.h"

#include <algorithm>

#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/scroll/UIScrollView.h"

namespace eng {

void UIWrapContent::Start() {
  SortBasedOnScrollMovement();
  WrapContent();
  if (panel_) {
    Ref<UIWrapContent> self(this);
    moveListener_ = panel_->onClipMove.Add([self](UIPanel*) {
      if (self && self->isActiveAndEnabled()) self->WrapContent();
    });
  }
  // Until here WrapContent also reports children it did not move; afterwards only wrapped ones are
  // reported.
  firstTime_ = false;
}

void UIWrapContent::OnDestroy() {
  if (panel_ && moveListener_) panel_->onClipMove.Remove(moveListener_);
}

// Wrapping works along one axis, so a view with any other movement is refused, and the sorts then
// leave the children untouched.
bool UIWrapContent::CacheScrollView() {
  scroll_ = NGUITools::FindInParents<UIScrollView>(gameObject());
  if (!scroll_) return false;
  panel_ = scroll_->panel();
  if (!panel_) return false;
  if (scroll_->movement == UIScrollView::Movement::Horizontal)
    horizontal_ = true;
  else if (scroll_->movement == UIScrollView::Movement::Vertical)
    horizontal_ = false;
  else
    return false;
  return true;
}

void UIWrapContent::SortBasedOnScrollMovement() {
  if (!CacheScrollView()) return;
  children_.clear();
  for (Transform* t : transform()->children())
    if (!hideInactive || t->gameObject()->activeInHierarchy()) children_.emplace_back(t);
  if (horizontal_)
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Ref<Transform>& a, const Ref<Transform>& b) {
                       return a->localPosition().x < b->localPosition().x;
                     });
  else
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Ref<Transform>& a, const Ref<Transform>& b) {
                       return a->localPosition().y > b->localPosition().y;
                     });
  ResetChildPositions();
}

void UIWrapContent::SortAlphabetically() {
  if (!CacheScrollView()) return;
  children_.clear();
  for (Transform* t : transform()->children())
    if (!hideInactive || t->gameObject()->activeInHierarchy()) children_.emplace_back(t);
  std::stable_sort(children_.begin(), children_.end(), [](const Ref<Transform>& a, const Ref<Transform>& b) {
    return a->gameObject()->name() < b->gameObject()->name();
  });
  ResetChildPositions();
}

void UIWrapContent::ResetChildPositions() {
  for (size_t i = 0; i < children_.size(); ++i) {
    Transform* t = children_[i].get();
    if (!t) continue;
    float d = static_cast<float>(i) * itemSize;
    // With itemSize 100, child 3 sits at x = 300, or at y = -300 in a vertical list.
    t->setLocalPosition(horizontal_ ? Vector3(d, 0, 0) : Vector3(0, -d, 0));
    UpdateItem(t, static_cast<int>(i));
  }
}

void UIWrapContent::WrapContent() {
  if (!panel_ || children_.empty()) return;
  // Destroyed children would be dereferenced in the loop and would make the loop length too long.
  std::erase_if(children_, [](const Ref<Transform>& t) { return !t; });
  float extents = itemSize * children_.size() * 0.5f;
  auto corners = panel_->worldCorners();
  // Brought into this object's space so they can be compared with the children's local positions.
  for (auto& c : corners) c = transform()->InverseTransformPoint(c);
  Vector3 center = Vector3::Lerp(corners[0], corners[2], 0.5f);
  bool allWithinRange = true;
  float ext2 = extents * 2;
  int axis = horizontal_ ? 0 : 1;
  float mn = corners[0][axis] - itemSize;
  float mx = corners[2][axis] + itemSize;
  for (size_t i = 0; i < children_.size(); ++i) {
    Transform* t = children_[i].get();
    float distance = t->localPosition()[axis] - center[axis];
    if (distance < -extents || distance > extents) {
      Vector3 pos = t->localPosition();
      // One whole loop per pass: 10 items of 100 give extents 500, so a child 550 past the centre
      // lands 450 before it.
      pos[axis] += distance < -extents ? ext2 : -ext2;
      int realIndex = Mathf::RoundToInt(pos[axis] / itemSize);
      // Equal limits mean no limit. Otherwise a child whose new index falls outside them stays
      // where it is.
      if (minIndex == maxIndex || (minIndex <= realIndex && realIndex <= maxIndex)) {
        t->setLocalPosition(pos);
        UpdateItem(t, static_cast<int>(i));
      } else {
        allWithinRange = false;
      }
    } else if (firstTime_) {
      UpdateItem(t, static_cast<int>(i));
    }
    if (cullContent) {
      // Shown while within one item of the view (both in this object's space).
      float p = t->localPosition()[axis];
      // A pressed item keeps its active state, so culling does not switch it off under the finger.
      if (!UICamera::IsPressed(t->gameObject())) t->gameObject()->SetActive(p > mn && p < mx);
    }
  }
  // While every child can wrap the list has no end to stop at; once one is refused, the view has
  // to hold the content inside the panel again.
  if (scroll_) scroll_->restrictWithinPanel = !allWithinRange;
}

void UIWrapContent::UpdateItem(Transform* item, int index) {
  if (onInitializeItem.empty()) return;
  // The index follows from position, so a vertical list counts down from 0: y = -300 with itemSize
  // 100 is entry -3.
  int realIndex = horizontal_ ? Mathf::RoundToInt(item->localPosition().x / itemSize)
                              : Mathf::RoundToInt(item->localPosition().y / itemSize);
  onInitializeItem.Invoke(item->gameObject(), index, realIndex);
}

}  // namespace eng

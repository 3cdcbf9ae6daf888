#pragma once
// Makes the children of a scroll view's content an endless list: they are placed itemSize
// apart along the view's axis and, as the view scrolls, a child that falls more than half the
// list's length behind the view's centre jumps to the other end. onInitializeItem tells the
// game which real index a child now shows (minIndex..maxIndex bounds the list when they
// differ). With cullContent, children outside the view are switched off.
#include <functional>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class UIPanel;
class UIScrollView;

class UIWrapContent : public MonoBehaviour {
 public:
  int itemSize = 100;
  bool cullContent = true;
  int minIndex = 0;
  int maxIndex = 0;
  bool hideInactive = false;
  UIDelegate<GameObject*, int, int> onInitializeItem;  // (item, wrap index, real index)

  // Sorts the children by their place along the view's axis and lays them out again.
  void SortBasedOnScrollMovement();
  void SortAlphabetically();
  // Moves children that fell out of range to the other end.
  virtual void WrapContent();

 protected:
  void Start() override;
  void OnDestroy() override;
  bool CacheScrollView();
  void ResetChildPositions();
  virtual void UpdateItem(Transform* item, int index);

  Ref<UIScrollView> scroll_;
  Ref<UIPanel> panel_;
  bool horizontal_ = false;
  bool firstTime_ = true;
  int moveListener_ = 0;
  std::vector<Ref<Transform>> children_;
};

}  // namespace eng

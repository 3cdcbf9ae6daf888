#pragma once
// A carousel whose pages are laid out by the layout grid (Grid): it snaps to the nearest page
// and drives page dots and a default page like UICenterOnChild, but never turns a page by
// swipe length, and keeps re-aiming while the content coasts.
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/ui/widgets/UIWidget.h"
#include "uikit/carousel/UICenterOnChildBase.h"

namespace UIExtensions {

class CenterOnChildsNewGrid : public UICenterOnChildBase {
 public:
  int defaultPageIndex = -1;
  std::vector<eng::Ref<eng::UIWidget>> PageDots;
  bool isHorizontal = true;  // kept beside UICenterOnChild's; not read here

  int CurrentSelectedIndex() const { return closestIndex; }
  void Referesh();
  eng::Coroutine SetDefaultPage(bool isFast);
  void SelectPageDot();
  void Recenter() override;

 protected:
  void Start() override { Recenter(); }
  void OnEnable() override { Referesh(); }
  std::vector<eng::Transform*> Pages() const override;
};

}  // namespace UIExtensions

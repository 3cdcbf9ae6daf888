#pragma once
// The menus' paging carousel: a centring carousel whose swipe threshold follows the screen
// (an eighth of its width, or half its height for a vertical one), with the current page
// index, a row of page dots and a default page shown one frame after it is enabled.
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/ui/widgets/UIWidget.h"
#include "uikit/carousel/UICenterOnChildBase.h"

class UICenterOnChild : public UICenterOnChildBase {
 public:
  int defaultPageIndex = -1;
  std::vector<eng::Ref<eng::UIWidget>> PageDots;
  bool isHorizontal = true;

  int CurrentSelectedIndex() const { return closestIndex; }
  // For menus that rebuild their pages: as when the carousel is switched on.
  void Referesh();
  eng::Coroutine SetDefaultPage(bool isFast);
  void SelectPageDot();
  void Recenter() override;

 protected:
  void Start() override;
  void OnEnable() override;
};

#pragma once
// A paged snap scroller on a UI scroll area: the pages are the children of its content, laid
// side by side one page size apart; a short fast drag moves one page, anything else glides to
// the nearest page; optional step buttons and page markers. A scroller with no pages does
// nothing. Main thread only.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/math/Vector.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/EventSystem.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/ScrollRect.h"

class ScrollSnapRect : public eng::MonoBehaviour,
                       public eng::IBeginDragHandler,
                       public eng::IDragHandler,
                       public eng::IEndDragHandler {
 public:
  static inline eng::Ref<ScrollSnapRect> instance;

  int startingPage = 0;
  float fastSwipeThresholdTime = 2.0f;
  int fastSwipeThresholdDistance = 10;
  float decelerationRate = 10;
  eng::GameObject* prevButton = nullptr;
  eng::GameObject* nextButton = nullptr;
  std::shared_ptr<eng::Sprite> unselectedPage;
  std::shared_ptr<eng::Sprite> selectedPage;
  eng::Transform* pageSelectionIcons = nullptr;
  float lastTimeStop = 0;

  void Start() override;
  void Update() override;

  void NextScreen();
  void PreviousScreen();
  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;

  int pageCount() const { return _pageCount; }
  int currentPage() const { return _currentPage; }
  bool gliding() const { return _lerp; }
  bool dragging() const { return _dragging; }

 private:
  void SetPagePositions();
  void SetPage(int page);
  void LerpToPage(int page);
  int GetNearestPage() const;
  void InitPageSelection();
  void SetPageSelection(int page);

  int _fastSwipeThresholdMaxLimit = 0;
  eng::ScrollRect* _scrollRectComponent = nullptr;
  eng::RectTransform* _scrollRectRect = nullptr;
  eng::RectTransform* _container = nullptr;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  eng::Vector2 _lerpTo;
  std::vector<eng::Vector2> _pagePositions;
  bool _dragging = false;
  float _timeStamp = 0;
  eng::Vector2 _startPosition;
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = -1;
  std::vector<eng::Image*> _pageSelectionImages;
};

/*
 * Snaps a scroll view to whole pages and marks the current one in a row of icons. Start measures
 * the pages and stores one container position for each; the buttons and the end of a drag then
 * choose a target through LerpToPage, and Update eases the container towards it. _currentPage is
 * the page aimed at, while the icons follow the page nearest to the container as it moves.
 */
#include "shell/intro/ScrollSnapRect.h"

#include <algorithm>

using namespace eng;

void ScrollSnapRect::Start() {
  _scrollRectComponent = GetComponent<ScrollRect>();
  _scrollRectRect = dynamic_cast<RectTransform*>(transform());
  _container = _scrollRectComponent ? _scrollRectComponent->content.get() : nullptr;
  _pageCount = _container ? _container->childCount() : 0;
  if (_scrollRectComponent && _scrollRectComponent->horizontal && !_scrollRectComponent->vertical) {
    _horizontal = true;
  } else if (_scrollRectComponent && !_scrollRectComponent->horizontal && _scrollRectComponent->vertical) {
    _horizontal = false;
  } else {
    Debug::LogWarning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }
  _lerp = false;
  lastTimeStop = Time::time();
  instance = this;
  if (_pageCount == 0 || !_scrollRectRect) return;  // nothing to page through
  // The order matters: SetPage reads the positions filled here, and SetPageSelection needs the
  // icon list built by InitPageSelection.
  SetPagePositions();
  SetPage(startingPage);
  InitPageSelection();
  SetPageSelection(startingPage);
  Ref<ScrollSnapRect> self(this);
  if (nextButton)
    if (auto* b = nextButton->GetComponent<Button>()) b->onClick.AddListener([self] {
        if (self) self->NextScreen();
      });
  if (prevButton)
    if (auto* b = prevButton->GetComponent<Button>()) b->onClick.AddListener([self] {
        if (self) self->PreviousScreen();
      });
}

void ScrollSnapRect::SetPagePositions() {
  const Rect r = _scrollRectRect->rect();
  const int size = static_cast<int>(_horizontal ? r.width : r.height);
  // The viewport's length also serves as the upper limit for a fast swipe in OnEndDrag.
  _fastSwipeThresholdMaxLimit = size;
  const int containerSize = size * _pageCount;
  _container->setSizeDelta(_horizontal ? Vector2(static_cast<float>(containerSize), 0)
                                       : Vector2(0, static_cast<float>(containerSize)));
  const float half = static_cast<float>(containerSize / 2);
  _container->setAnchoredPosition(_horizontal ? Vector2(half, 0) : Vector2(0, half));
  _pagePositions.clear();
  for (int i = 0; i < _pageCount; ++i) {
    auto* child = dynamic_cast<RectTransform*>(_container->GetChild(i));
    // Pages are centred around the container's middle: three pages of 800 make 2400, so their
    // centres fall at -800, 0 and 800. Vertical pages take the opposite sign, which puts the first
    // one at the top.
    const float along = static_cast<float>(i * size - containerSize / 2 + size / 2);
    const Vector2 position = _horizontal ? Vector2(along, 0) : Vector2(0, -along);
    if (child) child->setAnchoredPosition(position);
    // The container has to move the opposite way to bring a page into view, so the page at -800 is
    // stored as 800.
    _pagePositions.push_back(Vector2(-position.x, -position.y));
  }
}

// Jumps without easing; a page out of range is clamped to the nearest valid one.
void ScrollSnapRect::SetPage(int page) {
  if (_pageCount == 0) return;
  page = std::clamp(page, 0, _pageCount - 1);
  _container->setAnchoredPosition(_pagePositions[page]);
  _currentPage = page;
}

void ScrollSnapRect::LerpToPage(int page) {
  if (_pageCount == 0) return;
  page = std::clamp(page, 0, _pageCount - 1);
  _lerpTo = _pagePositions[page];
  _lerp = true;
  // Changed before the movement ends, so a second quick press goes on from the target page. On the
  // last page the clamp makes NextScreen ease back to that same page.
  _currentPage = page;
}

int ScrollSnapRect::GetNearestPage() const {
  if (_pageCount == 0 || !_container) return _currentPage;
  const Vector2 at = _container->anchoredPosition();
  int nearest = _currentPage;
  float best = -1;
  for (int i = 0; i < static_cast<int>(_pagePositions.size()); ++i) {
    const Vector2 d = at - _pagePositions[i];
    const float squared = d.x * d.x + d.y * d.y;
    // Squared distances are enough for comparing. A negative best means nothing has been measured
    // yet, and on a tie the lower page wins.
    if (best < 0 || squared < best) {
      best = squared;
      nearest = i;
    }
  }
  return nearest;
}

void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = unselectedPage && selectedPage;
  if (!_showPageSelection) return;
  if (!pageSelectionIcons || pageSelectionIcons->childCount() != _pageCount) {
    Debug::LogWarning("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  // No icon is marked yet, so the first selection has none to set back.
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  for (int i = 0; i < pageSelectionIcons->childCount(); ++i) {
    auto* image = pageSelectionIcons->GetChild(i)->gameObject()->GetComponent<Image>();
    if (!image) Debug::LogError("Page selection icon at position " + std::to_string(i) + " is missing Image component");
    // A missing image is stored as null all the same, so that icon indices keep matching page
    // numbers; SetPageSelection skips it.
    _pageSelectionImages.push_back(image);
  }
}

void ScrollSnapRect::SetPageSelection(int page) {
  if (!_showPageSelection || page == _previousPageSelectionIndex) return;
  if (page < 0 || page >= static_cast<int>(_pageSelectionImages.size())) return;
  if (_previousPageSelectionIndex >= 0)
    if (Image* old = _pageSelectionImages[_previousPageSelectionIndex]) {
      old->setSprite(unselectedPage);
      old->SetNativeSize();
    }
  if (Image* now = _pageSelectionImages[page]) {
    now->setSprite(selectedPage);
    now->SetNativeSize();
  }
  _previousPageSelectionIndex = page;
}

void ScrollSnapRect::Update() {
  if (!_lerp || _pageCount == 0) return;
  // The share of the remaining distance covered in this frame: a rate of 10 and a frame of 0.02 s
  // give a fifth. The cap at 1 keeps a long frame from overshooting the target.
  const float t = std::min(decelerationRate * Time::deltaTime(), 1.0f);
  const Vector2 at = _container->anchoredPosition();
  const Vector2 next(at.x + (_lerpTo.x - at.x) * t, at.y + (_lerpTo.y - at.y) * t);
  _container->setAnchoredPosition(next);
  const Vector2 d = next - _lerpTo;
  // The distance is squared, so this means less than half a unit away. Easing by shares only
  // creeps closer, so the last bit is set exactly and the movement ended.
  if (d.x * d.x + d.y * d.y < 0.25f) {
    _container->setAnchoredPosition(_lerpTo);
    _lerp = false;
    lastTimeStop = Time::time();
    // Speed left in the scroll view would carry the container off the page again.
    if (_scrollRectComponent) _scrollRectComponent->setVelocity({});
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }
void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

void ScrollSnapRect::OnBeginDrag(PointerEventData&) {
  _dragging = false;
  // Stops a running snap so that it does not pull against the drag.
  _lerp = false;
}

void ScrollSnapRect::OnDrag(PointerEventData&) {
  if (_pageCount == 0) return;
  // The first drag event, not OnBeginDrag, records the time and position that OnEndDrag measures
  // the swipe from.
  if (!_dragging) {
    _dragging = true;
    _timeStamp = Time::unscaledTime();
    _startPosition = _container->anchoredPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
}

void ScrollSnapRect::OnEndDrag(PointerEventData&) {
  if (_pageCount == 0) return;
  const Vector2 at = _container->anchoredPosition();
  // Positive means towards the next page: the container has moved left, or up when vertical.
  const float difference = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
  const float magnitude = std::abs(difference);
  // A fast swipe must be short in time, longer than the distance threshold and shorter than one
  // viewport; it moves one page in its direction from _currentPage. With a threshold of 100 and a
  // viewport of 800, a quick drag of 150 turns the page, while one of 60 settles on the nearest.
  if (Time::unscaledTime() - _timeStamp < fastSwipeThresholdTime && fastSwipeThresholdDistance < magnitude &&
      magnitude < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
    if (difference > 0)
      NextScreen();
    else
      PreviousScreen();
  } else {
    LerpToPage(GetNearestPage());
  }
  lastTimeStop = Time::time();
  _dragging = false;
}

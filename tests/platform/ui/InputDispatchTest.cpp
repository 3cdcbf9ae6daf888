// Touches and the mouse through the UI input dispatcher: which object the toolkit's
// notifications and the engine UI's pointer events reach.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace uitest {
namespace {

class InputDispatch : public UiTest {};

TEST_F(InputDispatch, ClickGoesToTheTopmostVisibleWidget) {
  // Two overlapping buttons; the deeper one is drawn on top and takes the click. A third
  // button lies under the same point but outside its panel's clip region.
  auto* low = AddWidget(root, "Low", {0, 0}, 200, 100, true, 1);
  auto* high = AddWidget(root, "High", {20, 0}, 200, 100, true, 5);
  GameObject* clipGo = NGUITools::AddChild(root, "Clip");
  auto* clip = clipGo->AddComponent<UIPanel>();
  clip->setDepth(10);
  clip->clipping = UIPanel::Clipping::SoftClip;
  clip->setBaseClipRegion({300, 0, 100, 100});
  auto* hidden = AddWidget(clipGo, "Hidden", {0, 0}, 200, 100, true, 9);

  auto* lowLog = low->gameObject()->AddComponent<NotificationLog>();
  auto* highLog = high->gameObject()->AddComponent<NotificationLog>();
  auto* hiddenLog = hidden->gameObject()->AddComponent<NotificationLog>();
  auto* button = high->gameObject()->AddComponent<UIButton>();
  int clicks = 0;
  UIButton* seenCurrent = nullptr;
  button->onClick.Add([&] {
    ++clicks;
    seenCurrent = UIButton::current.get();
  });
  auto* listener = UIEventListener::Get(high->gameObject());
  int listened = 0;
  listener->onClick += [&](GameObject* go) { listened += go == high->gameObject(); };
  Frames(1);

  Tap(ScreenAt({50, 10}));
  EXPECT_EQ(highLog->pressDown, 1);
  EXPECT_EQ(highLog->pressUp, 1);
  EXPECT_EQ(highLog->clicks, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seenCurrent, button);
  EXPECT_EQ(UIButton::current.get(), nullptr);
  EXPECT_EQ(listened, 1);
  EXPECT_EQ(lowLog->pressDown + lowLog->clicks, 0);
  EXPECT_EQ(hiddenLog->pressDown + hiddenLog->clicks, 0);

  // A disabled button keeps getting notifications but does not call its listeners.
  button->setIsEnabled(false);
  Tap(ScreenAt({50, 10}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lowLog->clicks, 1);  // its hit rectangle is off, so the one below takes it
}

TEST_F(InputDispatch, DragReachesThePressedWidgetAndDropsOnTheTarget) {
  auto* item = AddWidget(root, "Item", {-200, 0}, 100, 100, true);
  auto* target = AddWidget(root, "Target", {200, 0}, 100, 100, true);
  auto* itemLog = item->gameObject()->AddComponent<NotificationLog>();
  auto* targetLog = target->gameObject()->AddComponent<NotificationLog>();
  Frames(1);

  Swipe(ScreenAt({-200, 0}), ScreenAt({200, 0}), 8);
  EXPECT_EQ(itemLog->pressDown, 1);
  EXPECT_EQ(itemLog->pressUp, 1);
  EXPECT_EQ(itemLog->dragStarts, 1);
  EXPECT_EQ(itemLog->dragEnds, 1);
  EXPECT_GE(itemLog->drags, 7);
  EXPECT_NEAR(itemLog->dragTotal.x, 400, 0.01f);
  EXPECT_NEAR(itemLog->dragTotal.y, 0, 0.01f);
  EXPECT_EQ(itemLog->clicks, 0);
  EXPECT_EQ(targetLog->drops, 1);
  EXPECT_EQ(targetLog->dropped, item->gameObject());
  EXPECT_EQ(targetLog->pressDown, 0);

  // A small wobble on one widget is still a click, not a drag.
  Swipe(ScreenAt({-200, 0}), ScreenAt({-190, 5}), 2);
  EXPECT_EQ(itemLog->clicks, 1);
  EXPECT_EQ(itemLog->dragStarts, 1);
}

TEST_F(InputDispatch, MouseHoversAndClicks) {
  auto* w = AddWidget(root, "W", {0, 0}, 100, 100, true);
  auto* log = w->gameObject()->AddComponent<NotificationLog>();
  Frames(1);
  Input::SetMousePosition(ScreenAt({0, 0}));
  Frames(1);
  EXPECT_EQ(log->hoverIn, 1);
  Input::SetMouseButton(0, true);
  Frames(1);
  Input::SetMouseButton(0, false);
  Frames(1);
  EXPECT_EQ(log->clicks, 1);
  EXPECT_EQ(UICamera::currentTouchID, -1);
  Input::SetMousePosition(ScreenAt({400, 0}));
  Frames(1);
  EXPECT_EQ(log->hoverOut, 1);
}

// An engine UI component that records its pointer events.
class PointerLog : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerClickHandler {
 public:
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  int downs = 0, ups = 0, clicks = 0;
};

RectTransform* AddRect(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetParent(parent->transform(), false);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return rt;
}

TEST_F(InputDispatch, CanvasClickGoesToTheFrontCanvas) {
  GameObject* backGo = GameObject::Create("Back");
  auto* back = backGo->AddComponent<Canvas>();
  back->sortingOrder = 0;
  GameObject* frontGo = GameObject::Create("Front");
  auto* front = frontGo->AddComponent<Canvas>();
  front->sortingOrder = 3;

  RectTransform* backBtn = AddRect(backGo, "BackButton", {0, 0}, {200, 100});
  backBtn->gameObject()->AddComponent<Image>();
  auto* backButton = backBtn->gameObject()->AddComponent<Button>();
  RectTransform* frontBtn = AddRect(frontGo, "FrontButton", {0, 0}, {200, 100});
  frontBtn->gameObject()->AddComponent<Image>();
  auto* frontButton = frontBtn->gameObject()->AddComponent<Button>();
  auto* frontLog = frontBtn->gameObject()->AddComponent<PointerLog>();
  int backClicks = 0, frontClicks = 0;
  backButton->onClick.AddListener([&] { ++backClicks; });
  frontButton->onClick.AddListener([&] { ++frontClicks; });
  Frames(1);

  // Overlay canvases lie in screen pixels with their centre at the screen's.
  Tap({640, 360});
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);
  EXPECT_EQ(frontLog->downs, 1);
  EXPECT_EQ(frontLog->ups, 1);

  frontButton->setInteractable(false);
  Tap({640, 360});
  EXPECT_EQ(frontClicks, 1);  // not interactable: the click is swallowed, not passed on
  EXPECT_EQ(backClicks, 0);

  frontGo->SetActive(false);
  Tap({640, 360});
  EXPECT_EQ(backClicks, 1);
}

TEST_F(InputDispatch, AButtonThatHidesItsObjectLeavesTheClickToItsNeighbours) {
  // The handlers are taken when the click arrives: the button closing its own page first
  // does not take the click from the component after it (a click sound, say).
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  RectTransform* btn = AddRect(canvasGo, "Close", {0, 0}, {200, 100});
  btn->gameObject()->AddComponent<Image>();
  auto* button = btn->gameObject()->AddComponent<Button>();
  auto* log = btn->gameObject()->AddComponent<PointerLog>();
  Ref<GameObject> page = btn->gameObject();
  button->onClick.AddListener([page] { page->SetActive(false); });
  Frames(1);
  Tap({640, 360});
  EXPECT_FALSE(page->activeSelf());
  EXPECT_EQ(log->clicks, 1);
}

TEST_F(InputDispatch, DragInAScrollAreaTakesThePressAwayFromItsButton) {
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  RectTransform* view = AddRect(canvasGo, "View", {0, 0}, {400, 200});
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = AddRect(view->gameObject(), "Content", {0, 0}, {1200, 200});
  scroll->content = content;
  scroll->vertical = false;
  RectTransform* item = AddRect(content->gameObject(), "Item", {0, 0}, {100, 100});
  item->gameObject()->AddComponent<Image>();
  auto* button = item->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);

  Tap({640, 360});
  EXPECT_EQ(clicks, 1);

  float before = content->anchoredPosition().x;
  Swipe({640, 360}, {440, 360}, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_LT(content->anchoredPosition().x, before - 150);
  EXPECT_FALSE(button->isPointerDown());
}

}  // namespace
}  // namespace uitest

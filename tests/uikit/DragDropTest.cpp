// Drag-and-drop items: restrictions, press-and-hold, the drag area clamp, drops; the axis lock
// of two nested scroll views.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Debug.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/scroll/UIDragDropContainer.h"
#include "platform/ui/scroll/UIScrollView.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/widgets/UIWidget.h"
#include "support/EngineFixture.h"
#include "uikit/carousel/UIDragDropItem.h"
#include "uikit/carousel/UIDragScrollView.h"

namespace uikittest {
namespace {

using namespace eng;

// Exercises drag items by calling their press, drag and drop handlers directly with a hand-made
// touch, so neither camera nor colliders take part. An item must be pressed while
// UICamera::currentTouch is set before a drag can start, and it reads the total movement from that
// touch. TestItem makes the move handler callable from the tests. The second fixture nests a
// horizontal scroll view in a vertical one and sends each movement to two drag components on one
// cell, which decide together which view stays enabled.
struct TestItem : UIDragDropItem {
  using UIDragDropItem::OnDragDropMove;
};

class DragDrop : public testsupport::EngineTest {
 protected:
  // The current touch is static and refers to objects of this engine, so it is dropped before the
  // engine is destroyed.
  void TearDown() override {
    UICamera::currentTouch.reset();
    testsupport::EngineTest::TearDown();
  }
  // Without a parent the object stays at the top of the scene. Passing false keeps its local
  // position, so it sits at the parent's origin.
  GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  // An item under `parent`, pressed by a touch that has moved `total` so far.
  TestItem* Pressed(GameObject* parent, UIDragDropItem::Restriction r, Vector2 total = {}) {
    auto* item = Child(parent, "item")->AddComponent<TestItem>();
    item->restriction = r;
    Frames(1);  // first frame
    touch = std::make_shared<UICamera::MouseOrTouch>();
    touch->totalDelta = total;
    touch->pressed = item->gameObject();
    // The touch has to be complete and current before OnPress, which gets nothing but the pressed
    // flag. Each call replaces the touch, so only the latest item is under the finger.
    UICamera::currentTouch = touch;
    item->OnPress(true);
    return item;
  }
  // The same object as UICamera::currentTouch, kept so a test can see what the item changed in it.
  UICamera::TouchRef touch;
};

TEST_F(DragDrop, AxisRestrictionsFollowTheTotalDrag) {
  // The larger part of the total drag decides. With {2, 10} the finger went mostly along y, so a
  // horizontal item refuses and a vertical one starts.
  struct Case {
    UIDragDropItem::Restriction r;
    Vector2 total;
    bool drags;
  } cases[] = {
      {UIDragDropItem::Restriction::Horizontal, {2, 10}, false},  // mostly up
      {UIDragDropItem::Restriction::Horizontal, {10, 3}, true},
      {UIDragDropItem::Restriction::Vertical, {10, 3}, false},
      {UIDragDropItem::Restriction::Vertical, {2, 10}, true},
      {UIDragDropItem::Restriction::None, {2, 10}, true},
      {UIDragDropItem::Restriction::PressAndHold, {10, 0}, false},  // only holding starts it
  };
  GameObject* parent = GameObject::Create("list");
  for (const Case& c : cases) {
    TestItem* item = Pressed(parent, c.r, c.total);
    item->OnDragStart();
    EXPECT_EQ(item->isDragging(), c.drags) << static_cast<int>(c.r) << " " << c.total.x << "," << c.total.y;
  }
}

TEST_F(DragDrop, PressAndHoldStartsAfterTheDelay) {
  TestItem* item = Pressed(GameObject::Create("list"), UIDragDropItem::Restriction::PressAndHold);
  // 59 frames are 0.98 s and three more make 1.03 s, so the delay of one second ends in between,
  // with room for rounding in the summed frame times.
  Frames(59);  // 0.98 s
  EXPECT_FALSE(item->isDragging());
  Frames(3);
  EXPECT_TRUE(item->isDragging());

  TestItem* released = Pressed(GameObject::Create("list"), UIDragDropItem::Restriction::PressAndHold);
  // Letting go early must cancel the hold: 90 frames are 1.5 s, well past the delay.
  released->OnPress(false);
  Frames(90);
  EXPECT_FALSE(released->isDragging());
}

TEST_F(DragDrop, DragAreaKeepsTheItemOnItsEdge) {
  GameObject* areaGo = GameObject::Create("area");
  auto* area = areaGo->AddComponent<UIWidget>();
  area->SetDimensions(10, 4);  // -5..5 x -2..2 around its centre
  TestItem* item = Pressed(GameObject::Create("list"), UIDragDropItem::Restriction::None);
  item->DragArea = area;
  item->OnDragStart();
  // Each axis is clamped on its own: x stops at the edge, 5, while y = 1 is inside and passes
  // unchanged.
  item->OnDragDropMove({20, 1});
  EXPECT_FLOAT_EQ(item->transform()->position().x, 5);
  EXPECT_FLOAT_EQ(item->transform()->position().y, 1);
  // The argument is a place, not a step: from x = 5 a step of -1 would give 4, but the item ends
  // at -1.
  item->OnDragDropMove({-1, -30});
  EXPECT_FLOAT_EQ(item->transform()->position().x, -1);
  EXPECT_FLOAT_EQ(item->transform()->position().y, -2);

  // No enabled widget: the item follows the finger (no clamp to an inverted, endless box).
  area->setEnabled(false);
  item->OnDragDropMove({20, 1});
  EXPECT_FLOAT_EQ(item->transform()->position().x, 20);
  EXPECT_FLOAT_EQ(item->transform()->position().y, 1);
}

TEST_F(DragDrop, ReleaseDropsIntoAContainerOrGoesBack) {
  GameObject* list = GameObject::Create("list");
  GameObject* box = GameObject::Create("box");
  GameObject* slot = Child(box, "slot");
  // The container sits on the box, while the drop below hits its child surface. The container is
  // thus looked up through the parents, and the item goes into the slot, not under the surface
  // that was hit.
  box->AddComponent<UIDragDropContainer>()->reparentTarget = slot->transform();
  GameObject* surface = Child(box, "surface");

  TestItem* item = Pressed(list, UIDragDropItem::Restriction::None);
  item->OnDragStart();
  item->StopDragging(GameObject::Create("floor"));  // no container: back home
  EXPECT_FALSE(item->isDragging());
  EXPECT_EQ(item->transform()->parent(), list->transform());

  // The same touch is still current, so the item can be dragged again without another press.
  item->OnDragStart();
  item->StopDragging(surface);
  EXPECT_EQ(item->transform()->parent(), slot->transform());
  EXPECT_FLOAT_EQ(item->transform()->localPosition().z, 0);
}

TEST_F(DragDrop, CloneOnDragDragsACopyBuiltFromTheTemplate) {
  // The template must carry a drag item itself, because the copy takes over the drag.
  engine().RegisterPrefab("card", [](GameObject& root) { root.AddComponent<TestItem>(); });
  GameObject* list = GameObject::Create("list");
  TestItem* item = Pressed(list, UIDragDropItem::Restriction::None);
  item->cloneOnDrag = true;
  item->cloneTemplate = engine().FindPrefab("card");
  item->OnDragStart();
  GameObject* copy = item->lastClone();
  ASSERT_NE(copy, nullptr);
  // The pressed item stays where it is. The touch now names the copy as the dragged object, so
  // later movement goes there.
  EXPECT_FALSE(item->isDragging());
  EXPECT_TRUE(copy->GetComponent<TestItem>()->isDragging());
  EXPECT_EQ(touch->dragged.get(), copy);
  // Dropped on nothing, the copy is destroyed, which takes effect with the next frame.
  copy->GetComponent<TestItem>()->StopDragging(nullptr);
  Frames(1);
  EXPECT_EQ(item->lastClone(), nullptr);  // a copy lives only for its drag
  EXPECT_EQ(item->transform()->parent(), list->transform());
}

// The cell carries one drag component for each view. A component whose view does not match the
// direction of the gesture keeps that view disabled until the release.
class AxisLock : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    testsupport::EngineTest::SetUp();
    GameObject* outer = GameObject::Create("vertical");
    outer->AddComponent<UIPanel>();
    vertical = outer->AddComponent<UIScrollView>();
    vertical->movement = UIScrollView::Movement::Vertical;
    GameObject* inner = GameObject::Create("horizontal");
    inner->transform()->SetParent(outer->transform(), false);
    inner->AddComponent<UIPanel>();
    horizontal = inner->AddComponent<UIScrollView>();
    horizontal->movement = UIScrollView::Movement::Horizontal;
    cell = GameObject::Create("cell");
    cell->transform()->SetParent(inner->transform(), false);
    a = cell->AddComponent<::UIDragScrollView>();
    a->scrollView = horizontal;
    b = cell->AddComponent<::UIDragScrollView>();
    b->scrollView = vertical;
    Frames(1);
  }
  // Both components get the same movement, as they would when an input message reaches the cell.
  void Drag(Vector2 d) {
    a->OnDrag(d);
    b->OnDrag(d);
  }
  void Release() {
    a->OnPress(false);
    b->OnPress(false);
  }
  UIScrollView *vertical = nullptr, *horizontal = nullptr;
  GameObject* cell = nullptr;
  ::UIDragScrollView *a = nullptr, *b = nullptr;
};

TEST_F(AxisLock, FirstMoveDecidesTheViewUntilRelease) {
  EXPECT_TRUE(a->isTwisted);
  Drag({10, 3});
  EXPECT_TRUE(horizontal->enabled());
  EXPECT_FALSE(vertical->enabled());
  Drag({0, 40});  // later moves do not change the judgement
  EXPECT_TRUE(horizontal->enabled());
  EXPECT_FALSE(vertical->enabled());
  Release();
  EXPECT_TRUE(vertical->enabled());

  Drag({5, 5});  // a tie counts as vertical
  EXPECT_FALSE(horizontal->enabled());
  EXPECT_TRUE(vertical->enabled());
  Release();
  EXPECT_TRUE(horizontal->enabled());
}

TEST_F(AxisLock, ViewComesBackWhenTheGesturesObjectGoesAway) {
  Drag({10, 3});
  ASSERT_FALSE(vertical->enabled());
  // The disabled view depends on the component to enable it again; if that did not happen on
  // destruction, the list would stay stuck.
  Destroy(cell);  // no release will ever come
  Frames(1);
  EXPECT_TRUE(vertical->enabled());
}

}  // namespace
}  // namespace uikittest

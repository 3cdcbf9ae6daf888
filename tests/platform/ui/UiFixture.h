#pragma once
// A toolkit screen for UI tests: a 1280 x 720 screen, a UI root (virtual height 720, so one
// UI unit is one pixel) with a panel and a UI camera at its centre. Screen point = local
// position under the root + (640, 360).
#include <string>

#include "support/EngineFixture.h"
#include "platform/ui/UIAll.h"

namespace uitest {

using namespace eng;

class UiTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    eng::Screen::width = 1280;
    eng::Screen::height = 720;
    EngineTest::SetUp();
    root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    rootPanel = root->AddComponent<UIPanel>();
    GameObject* camGo = NGUITools::AddChild(root, "Camera");
    camera = camGo->AddComponent<UICamera>();
  }

  // A widget of type T under `parent` at a local position, optionally with a hit rectangle.
  template <class T = UIWidget>
  T* AddWidget(GameObject* parent, const std::string& name, Vector2 pos, int w, int h, bool hit = false,
               int depth = 0) {
    GameObject* go = NGUITools::AddChild(parent, name);
    go->transform()->setLocalPosition(pos);
    T* widget = go->AddComponent<T>();
    widget->SetDimensions(w, h);
    widget->setDepth(depth);
    if (hit) NGUITools::AddWidgetCollider(go);
    return widget;
  }

  // Screen pixels of a point given in the root's local space.
  Vector2 ScreenAt(Vector2 local) const { return {local.x + 640, local.y + 360}; }

  void Tap(Vector2 screen, int finger = 0) {
    Input::PressTouch(finger, screen);
    Frames(1);
    Input::ReleaseTouch(finger);
    Frames(1);
  }

  // Press at `from`, move in `steps` even steps to `to` (one frame each), release there.
  void Swipe(Vector2 from, Vector2 to, int steps, int finger = 0, bool release = true) {
    Input::PressTouch(finger, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Input::MoveTouch(finger, Vector2::Lerp(from, to, static_cast<float>(i) / steps));
      Frames(1);
    }
    if (release) {
      Input::ReleaseTouch(finger);
      Frames(1);
    }
  }

  GameObject* root = nullptr;
  UIPanel* rootPanel = nullptr;
  UICamera* camera = nullptr;
};

// Counts the toolkit notifications an object receives.
class NotificationLog : public MonoBehaviour {
 public:
  NotificationLog() {
    RegisterMethod("OnPress", Method([this](const std::any& a) { (UIArg<bool>(a) ? pressDown : pressUp)++; }));
    RegisterMethod("OnClick", [this] { ++clicks; });
    RegisterMethod("OnDragStart", [this] { ++dragStarts; });
    RegisterMethod("OnDrag", Method([this](const std::any& a) {
      ++drags;
      dragTotal += UIArg<Vector2>(a);
    }));
    RegisterMethod("OnDragEnd", [this] { ++dragEnds; });
    RegisterMethod("OnDrop", Method([this](const std::any& a) {
      ++drops;
      dropped = UIArg<GameObject*>(a, nullptr);
    }));
    RegisterMethod("OnHover", Method([this](const std::any& a) { (UIArg<bool>(a) ? hoverIn : hoverOut)++; }));
  }
  int pressDown = 0, pressUp = 0, clicks = 0, dragStarts = 0, drags = 0, dragEnds = 0, drops = 0;
  int hoverIn = 0, hoverOut = 0;
  Vector2 dragTotal;
  GameObject* dropped = nullptr;
};

}  // namespace uitest

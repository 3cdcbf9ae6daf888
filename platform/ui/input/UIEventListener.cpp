/*
 * Turns UI notifications that arrive by name into calls on the listener's delegates. The
 * constructor registers the handlers once; a handler unpacks its argument, if it has one, and
 * passes it on with the game object, but only while the component is active and enabled. Get lets
 * code subscribe without preparing the object first.
 */
#include "platform/ui/input/UIEventListener.h"

namespace eng {

UIEventListener::UIEventListener() {
  // The stored handler refers to the delegate member itself, not to a copy, so listeners added
  // after construction are called too.
  auto on = [this](const char* name, VoidDelegate& d) {
    RegisterMethod(name, [this, &d] {
      if (isActiveAndEnabled()) d.Invoke(gameObject());
    });
  };
  auto onBool = [this](const char* name, BoolDelegate& d) {
    RegisterMethod(name, Method([this, &d](const std::any& a) {
      if (isActiveAndEnabled()) d.Invoke(gameObject(), UIArg<bool>(a));
    }));
  };
  auto onObject = [this](const char* name, ObjectDelegate& d) {
    RegisterMethod(name, Method([this, &d](const std::any& a) {
      if (isActiveAndEnabled()) d.Invoke(gameObject(), UIArg<GameObject*>(a, nullptr));
    }));
  };
  on("OnSubmit", onSubmit);
  on("OnClick", onClick);
  on("OnDoubleClick", onDoubleClick);
  onBool("OnHover", onHover);
  onBool("OnPress", onPress);
  onBool("OnSelect", onSelect);
  RegisterMethod("OnScroll", Method([this](const std::any& a) {
    if (isActiveAndEnabled()) onScroll.Invoke(gameObject(), UIArg<float>(a));
  }));
  on("OnDragStart", onDragStart);
  RegisterMethod("OnDrag", Method([this](const std::any& a) {
    if (isActiveAndEnabled()) onDrag.Invoke(gameObject(), UIArg<Vector2>(a));
  }));
  onObject("OnDragOver", onDragOver);
  onObject("OnDragOut", onDragOut);
  on("OnDragEnd", onDragEnd);
  onObject("OnDrop", onDrop);
  RegisterMethod("OnKey", Method([this](const std::any& a) {
    // A missing or mistyped key reaches the listeners as KeyCode::None.
    if (isActiveAndEnabled()) onKey.Invoke(gameObject(), UIArg<KeyCode>(a, KeyCode::None));
  }));
  onBool("OnTooltip", onTooltip);
}

UIEventListener* UIEventListener::Get(GameObject* go) {
  if (!go) return nullptr;
  if (auto* l = go->GetComponent<UIEventListener>()) return l;
  return go->AddComponent<UIEventListener>();
}

}  // namespace eng

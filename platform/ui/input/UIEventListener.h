#pragma once
// Delegates for the notifications an object receives from the UI cameras, so code can react
// to a click or drag on any object without a component of its own:
//   UIEventListener::Get(go)->onClick += [](GameObject* g) { ... };
#include <any>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Input.h"
#include "platform/math/Vector.h"
#include "platform/ui/input/UIDelegate.h"

namespace eng {

class UIEventListener : public MonoBehaviour {
 public:
  using VoidDelegate = UIDelegate<GameObject*>;
  using BoolDelegate = UIDelegate<GameObject*, bool>;
  using FloatDelegate = UIDelegate<GameObject*, float>;
  using VectorDelegate = UIDelegate<GameObject*, Vector2>;
  using ObjectDelegate = UIDelegate<GameObject*, GameObject*>;
  using KeyCodeDelegate = UIDelegate<GameObject*, KeyCode>;

  UIEventListener();

  std::any parameter;

  VoidDelegate onSubmit;
  VoidDelegate onClick;
  VoidDelegate onDoubleClick;
  BoolDelegate onHover;
  BoolDelegate onPress;
  BoolDelegate onSelect;
  FloatDelegate onScroll;
  VoidDelegate onDragStart;
  VectorDelegate onDrag;
  ObjectDelegate onDragOver;
  ObjectDelegate onDragOut;
  VoidDelegate onDragEnd;
  ObjectDelegate onDrop;
  KeyCodeDelegate onKey;
  BoolDelegate onTooltip;

  // The listener on `go`, added when there is none.
  static UIEventListener* Get(GameObject* go);
};

}  // namespace eng

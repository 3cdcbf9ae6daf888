#pragma once
// The profile tab's nickname box toggle: opening it hides the profile tab's contents and
// shows the current nickname over the input; closing it shows the tab again. Bound to the
// panel's "ChangeName" and "CancelName" buttons. Main thread only.
#include "platform/engine/EngineAll.h"

class showChangeName : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> _name;  // the change-name box
  eng::Ref<eng::GameObject> txt;    // holds the label with the current nickname

  void changeName();
  void HideChangeName();
};

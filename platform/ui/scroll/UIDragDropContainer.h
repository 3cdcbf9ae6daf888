#pragma once
// Marks an object as a place dragged items can be dropped into; they are put under
// reparentTarget when it is set, else under this object.
#include "platform/engine/MonoBehaviour.h"

namespace eng {

class UIDragDropContainer : public MonoBehaviour {
 public:
  Ref<Transform> reparentTarget;
};

}  // namespace eng

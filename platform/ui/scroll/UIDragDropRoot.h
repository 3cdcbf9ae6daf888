#pragma once
// While enabled, dragged items are moved under this object (so they draw above everything
// and leave their grids and tables during the drag).
#include "platform/engine/MonoBehaviour.h"

namespace eng {

class UIDragDropRoot : public MonoBehaviour {
 public:
  static Ref<Transform> root;

 protected:
  void OnEnable() override { root = transform(); }
  void OnDisable() override {
    if (root.get() == transform()) root.reset();
  }
};

}  // namespace eng

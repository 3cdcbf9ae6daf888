#pragma once
// The base of scripts that draw with the immediate-mode GUI: while enabled, OnGUI runs in the
// frame's GUI pass, which the first of them to reach its LateUpdate starts.
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"

namespace eng {

class GUIBehaviour : public MonoBehaviour {
 public:
  virtual void OnGUI() = 0;

  void OnEnable() final;
  void OnDisable() final;
  void LateUpdate() final;

  // The enabled ones, in the order they were enabled.
  static const std::vector<Ref<GUIBehaviour>>& active();

 private:
  static std::vector<Ref<GUIBehaviour>>& list();
};

}  // namespace eng

#pragma once
// Shows `left` for a left-to-right language and `right` otherwise, chosen when enabled.
#include "platform/engine/MonoBehaviour.h"

class UIDirection : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> left;
  eng::Ref<eng::GameObject> right;

 protected:
  void OnEnable() override;
};

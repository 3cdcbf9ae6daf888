#pragma once
// Spends the play charge of a solo run when the gameplay scene starts (and so on a restart,
// which reloads the scene).
#include "platform/engine/MonoBehaviour.h"

class ChargeController : public eng::MonoBehaviour {
 public:
  void Start() override;
};

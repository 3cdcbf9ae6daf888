#pragma once
// A shine that runs over the sprite of its object when the pointer is over any hit rectangle
// of the UI (the toolkit's rectangles, through the UI camera): the shine material's "_Width"
// is set, "_TimeController" sweeps 0 to 1 over `shiningTime`, and a second later the width
// goes back to 0. One shine at a time.
#include "platform/engine/EngineAll.h"
#include "platform/scene/Renderer.h"

class ShiningItem : public eng::MonoBehaviour {
 public:
  float shiningTime = 1;  // seconds; 0 or less shows the whole sweep at once
  float width = 0.2f;

  bool isShining() const { return isShining_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  eng::Coroutine Shine();
  eng::Ref<eng::SpriteRenderer> sr;
  bool isShining_ = false;
};

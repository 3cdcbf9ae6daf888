#pragma once
// A text item of an intro slide: its first child (the text) and that child's first child (its
// shadow) show `text`; diable fades both out and hides the slide a second later. A missing
// child is skipped (a slide built without a shadow still works).
#include <string>

#include "platform/engine/EngineAll.h"

class ChangeText : public eng::MonoBehaviour {
 public:
  std::string text;

  void Start() override;
  void diable();

 private:
  eng::GameObject* TextObject() const;
  eng::GameObject* ShadowObject() const;
  eng::Coroutine HideSlideLater();
};

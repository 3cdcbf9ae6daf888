/*
 * Writes one text into a label and its shadow, and later fades both and hides the slide they stand
 * on. Both objects are looked up by child position each time, so the order of children matters.
 */
#include "shell/intro/ChangeText.h"

#include "platform/ui/canvas/Text.h"
#include "uikit/utilities/SmallComponents.h"

using namespace eng;

GameObject* ChangeText::TextObject() const {
  Transform* t = transform();
  return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

GameObject* ChangeText::ShadowObject() const {
  GameObject* first = TextObject();
  if (!first) return nullptr;
  Transform* t = first->transform();
  return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void ChangeText::Start() {
  for (GameObject* go : {TextObject(), ShadowObject()})
    if (go)
      if (auto* label = go->GetComponent<Text>()) label->setText(text);
}

void ChangeText::diable() {
  for (GameObject* go : {TextObject(), ShadowObject()})
    if (go)
      if (auto* fade = go->GetComponent<FadeInOut>()) fade->FadeOut();
  StartCoroutine(HideSlideLater());
}

Coroutine ChangeText::HideSlideLater() {
  // Hiding the parent at once would cut the fades short.
  co_await WaitForSeconds{1};
  if (Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}

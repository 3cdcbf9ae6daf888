#include "platform/ui/controls/UILocalize.h"

#include "platform/text/Localization.h"
#include "platform/ui/canvas/Text.h"
#include "platform/ui/widgets/UILabel.h"

namespace eng {

void UILocalize::setValue(const std::string& text) {
  if (auto* label = GetComponent<UILabel>())
    label->setText(text);
  else if (auto* t = GetComponent<Text>())
    t->setText(text);
}

void UILocalize::OnLocalize() {
  if (key.empty()) {
    // Without a key the label's own text is the key.
    if (auto* label = GetComponent<UILabel>()) key = label->text();
    else if (auto* t = GetComponent<Text>()) key = t->text();
  }
  if (!key.empty()) setValue(Localization::Instance().GetTranslation(key));
}

void UILocalize::Start() {
  started_ = true;
  OnLocalize();
}

void UILocalize::OnEnable() {
  Ref<UILocalize> self(this);
  if (!listener_)
    listener_ = Localization::Instance().AddLanguageChangedListener([self] {
      if (self && self->isActiveAndEnabled()) self->OnLocalize();
    });
  // The first time, the key is set only by the first frame.
  if (started_) OnLocalize();
}

void UILocalize::OnDisable() {
  if (listener_) Localization::Instance().RemoveLanguageChangedListener(listener_);
  listener_ = 0;
}

}  // namespace eng

/*
 * Supplies the handlers behind the toolkit's label hooks. Enabling a label subscribes it to
 * language changes and sets its font at once, and disabling it drops the subscription. The map of
 * subscriptions, keyed by instance id, ties the two together and keeps a label from having more
 * than one listener.
 */
#include "uikit/utilities/UILabelAdditions.h"

#include <map>

#include "platform/engine/Application.h"
#include "platform/text/Localization.h"
#include "platform/text/PersianShaper.h"
#include "shell/LanguageSpecificTextureDB.h"

namespace {

// Language-change listener per subscribed label, by instance id.
std::map<int, int>& Subscriptions() {
  static std::map<int, int> subs;
  return subs;
}

void Unsubscribe(int labelId) {
  auto& subs = Subscriptions();
  auto it = subs.find(labelId);
  // Finding nothing is normal: a label enabled in the editor never subscribes, yet its disabling
  // still comes here.
  if (it == subs.end()) return;
  // The listener's handle is stored only in the map entry, so it has to be used before the entry
  // is erased.
  eng::Localization::Instance().RemoveLanguageChangedListener(it->second);
  subs.erase(it);
}

}  // namespace

void UILabelAdditions::Install() {
  eng::UILabel::onPostProcessText = &ShapeProcessedText;
  eng::UILabel::onApplySettings = &ApplySettings;
  eng::UILabel::onLabelEnabled = &OnLabelEnabled;
  eng::UILabel::onLabelDisabled = &OnLabelDisabled;
}

void UILabelAdditions::ChangeFont(eng::UILabel& label) {
  const std::string& language = eng::Localization::Instance().CurrentLanguage();
  const bool farsi = language == "Farsi";
  if (!farsi && language != "English") return;
  LanguageSpecificTextureDB* db = LanguageSpecificTextureDB::Instance();
  if (!db) return;
  const auto& font = farsi ? db->PersianFont : db->EnglishFont;
  if (font) label.setTrueTypeFont(font);
}

void UILabelAdditions::ShapeProcessedText(eng::UILabel&, std::string& processed) {
  const bool farsi = eng::Localization::Instance().CurrentLanguage() == "Farsi";
  // A failure in Persian digits is shaped again with ASCII digits.
  processed = eng::PersianShaper::ShapeMultiLine(processed, farsi ? eng::DigitMode::Persian : eng::DigitMode::Keep);
}

void UILabelAdditions::ApplySettings(eng::UILabel&, eng::NGUIText::Settings& settings) {
  // Explicit alignments pass through unchanged; ByLanguage is replaced here by a plain Left or
  // Right.
  if (settings.alignment != ByLanguage) return;
  settings.alignment = eng::Localization::Instance().IsLeftToRight() ? eng::NGUIText::Alignment::Left
                                                                     : eng::NGUIText::Alignment::Right;
}

void UILabelAdditions::OnLabelEnabled(eng::UILabel& label) {
  if (eng::Application::isEditor) return;
  const int id = label.GetInstanceID();
  // A second listener for the same label would overwrite the first one's handle, and the first
  // could then no longer be removed.
  if (!Subscriptions().count(id)) {
    // The listener can outlive the label, so it holds a Ref that it tests on each call; once the
    // label is gone, it removes its own subscription by id.
    eng::Ref<eng::UILabel> ref(&label);
    Subscriptions()[id] = eng::Localization::Instance().AddLanguageChangedListener([ref, id] {
      if (ref)
        ChangeFont(*ref);
      else
        Unsubscribe(id);
    });
  }
  // Done on every enable, because the language may have changed while the label was disabled and
  // not listening.
  ChangeFont(label);
}

void UILabelAdditions::OnLabelDisabled(eng::UILabel& label) { Unsubscribe(label.GetInstanceID()); }

bool UILabelAdditions::IsSubscribed(const eng::UILabel& label) {
  return Subscriptions().count(label.GetInstanceID()) > 0;
}

#pragma once
// What the game adds to every toolkit label: the font of the current language (ChangeFont,
// also on every language change while the label is enabled), Persian shaping of the drawn
// text (Persian digits in Farsi) and the alignment ByLanguage (left for a left-to-right
// language, right otherwise). They plug into UILabel's static hooks; Install puts them there
// (done once at start-up).
#include <string>

#include "platform/ui/widgets/UILabel.h"

class UILabelAdditions {
 public:
  // After Automatic 0, Left 1, Center 2, Right 3, Justified 4.
  static constexpr eng::NGUIText::Alignment ByLanguage = static_cast<eng::NGUIText::Alignment>(5);

  static void Install();

  // "Farsi": the font table's PersianFont, "English": its EnglishFont; any other language, no
  // font table or no such font: the label keeps its font.
  static void ChangeFont(eng::UILabel& label);
  // The drawn text through the shaper (digit mode 2 in Farsi, else 0).
  static void ShapeProcessedText(eng::UILabel& label, std::string& processed);
  static void ApplySettings(eng::UILabel& label, eng::NGUIText::Settings& settings);
  // The label follows the language from its enable until its disable.
  static void OnLabelEnabled(eng::UILabel& label);
  static void OnLabelDisabled(eng::UILabel& label);
  static bool IsSubscribed(const eng::UILabel& label);
};

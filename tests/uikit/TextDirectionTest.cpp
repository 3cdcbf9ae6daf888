// Labels in English and Persian: shaping and digits, alignment by language, fonts following
// the language; the direction switch and the tooltip's sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/UiFixture.h"
#include "devtools/sound/SoundManager.h"
#include "platform/scene/AudioSource.h"
#include "platform/text/Localization.h"
#include "platform/text/PersianShaper.h"
#include "shell/LanguageSpecificTextureDB.h"
#include "uikit/utilities/UIDirection.h"
#include "uikit/utilities/UILabelAdditions.h"
#include "uikit/utilities/UITooltip.h"
#include "uikit/utilities/UIToolkitAdditions.h"

namespace uikittest {
namespace {

using namespace eng;

// Starts each test in English, with direction terms for English and Farsi and a font table holding
// one font per language. The fonts are told apart by pointer, so an expectation on trueTypeFont()
// checks which of the two objects the label holds.
class TextDirection : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UIToolkitAdditions::Install();
    // The localization instance is shared by the whole process, so it is reset here and again in
    // TearDown. Otherwise terms such as the German one added by a test would still be there in the
    // next.
    Localization::Reset();
    Localization& loc = Localization::Instance();
    loc.SetTerm("English", "Language_Direction", "LTR");
    loc.SetTerm("Farsi", "Language_Direction", "RTL");
    loc.SetCurrentLanguage("English");
    // The table is later reached through LanguageSpecificTextureDB::Instance(), so no label is
    // handed a font directly.
    auto* db = GameObject::Create("Fonts")->AddComponent<LanguageSpecificTextureDB>();
    db->PersianFont = persian;
    db->EnglishFont = english;
  }
  void TearDown() override {
    Localization::Reset();
    UiTest::TearDown();
  }
  // Makes a label under the fixture's root whose height follows its text.
  UILabel* Label(const std::string& text, int w = 300, int h = 100) {
    auto* label = AddWidget<UILabel>(root, "Label", {0, 0}, w, h);
    label->setOverflowMethod(UILabel::Overflow::ResizeHeight);
    label->setText(text);
    return label;
  }
  static void Language(const char* name) { Localization::Instance().SetCurrentLanguage(name); }

  std::shared_ptr<const Font> persian = std::make_shared<Font>("Vazir");
  std::shared_ptr<const Font> english = std::make_shared<Font>("Roboto");
};

TEST_F(TextDirection, FarsiShapesWithPersianDigitsAndAlignsRight) {
  UILabel* digits = Label("12");
  UILabel* side = Label("x");
  side->setAlignment(UILabelAdditions::ByLanguage);
  UILabel* lines = Label("ab\r\ncd");

  EXPECT_EQ(digits->processedText(), "12");
  EXPECT_EQ(side->printSettings().alignment, NGUIText::Alignment::Left);
  EXPECT_EQ(lines->processedText(), "ab\ncd");  // line breaks kept, carriage returns gone

  Language("Farsi");
  // The label is marked as changed by hand before its text is read again. The alignment of side is
  // expected to follow the language without such a call.
  digits->MarkAsChanged();
  // These are the Persian digits one and two, in the same order as in "12".
  EXPECT_EQ(digits->processedText(), "\u06F1\u06F2");
  EXPECT_EQ(side->printSettings().alignment, NGUIText::Alignment::Right);

  // Persian letters come out joined and in visual order.
  UILabel* word = Label("\u0633\u0644\u0627\u0645");
  // The expected text comes from the shaper itself, so this checks that the label uses it with
  // Persian digits; the next line makes sure that shaping changed something.
  EXPECT_EQ(word->processedText(), PersianShaper::ShapeMultiLine("\u0633\u0644\u0627\u0645", DigitMode::Persian));
  EXPECT_NE(word->processedText(), word->text());

  // Any other language: ASCII digits, and only "LTR" is left to right.
  Localization::Instance().SetTerm("German", "Language_Direction", "ltr");
  // The direction term is compared with its case: "ltr" is not "LTR", so German is laid out to the
  // right.
  Language("German");
  digits->MarkAsChanged();
  EXPECT_EQ(digits->processedText(), "12");
  EXPECT_EQ(side->printSettings().alignment, NGUIText::Alignment::Right);

  // The other alignments stay the toolkit's.
  side->setAlignment(NGUIText::Alignment::Center);
  EXPECT_EQ(side->printSettings().alignment, NGUIText::Alignment::Center);
}

TEST_F(TextDirection, LabelsTakeTheFontOfTheLanguage) {
  UILabel* shown = Label("a");
  UILabel* later = Label("b");
  // This label was enabled while English was chosen, so it already has the English font when it is
  // switched off and stops listening.
  later->gameObject()->SetActive(false);
  EXPECT_EQ(shown->trueTypeFont(), english);
  EXPECT_TRUE(UILabelAdditions::IsSubscribed(*shown));
  EXPECT_FALSE(UILabelAdditions::IsSubscribed(*later));

  Language("Farsi");
  EXPECT_EQ(shown->trueTypeFont(), persian);  // at once
  EXPECT_EQ(later->trueTypeFont(), english);
  later->gameObject()->SetActive(true);
  EXPECT_EQ(later->trueTypeFont(), persian);  // on enable

  // Another language keeps the fonts.
  Language("German");
  EXPECT_EQ(shown->trueTypeFont(), persian);

  // Without a font table nothing changes.
  Language("Farsi");
  // The label is still Persian at this point. With the table gone, choosing English has no font to
  // offer, so the old one must stay.
  Destroy(LanguageSpecificTextureDB::Instance()->gameObject());
  // The frame lets the destruction take effect before the language changes.
  Frames(1);
  Language("English");
  EXPECT_EQ(shown->trueTypeFont(), persian);

  // A switched-off label no longer follows.
  shown->gameObject()->SetActive(false);
  EXPECT_FALSE(UILabelAdditions::IsSubscribed(*shown));
}

TEST_F(TextDirection, TheDirectionSwitchChoosesWhenEnabled) {
  GameObject* holder = GameObject::Create("Direction");
  GameObject* left = GameObject::Create("Left");
  GameObject* right = GameObject::Create("Right");
  // The holder is off while the component is added, so its enabling cannot run before left and
  // right are set.
  holder->SetActive(false);
  auto* dir = holder->AddComponent<UIDirection>();
  dir->left = left;
  dir->right = right;

  Language("Farsi");
  holder->SetActive(true);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_TRUE(right->activeSelf());
  Language("English");  // no change until enabled again
  EXPECT_TRUE(right->activeSelf());
  // Switching off and on again makes the component choose anew, this time for English.
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
}

TEST_F(TextDirection, TheTooltipPlaysItsSoundWhenItsTextIsSet) {
  GameObject* soundObject = GameObject::Create("Sound");
  auto* sound = soundObject->AddComponent<SoundManager>();
  auto* source = soundObject->AddComponent<AudioSource>();
  // The tooltip is given no source of its own; its clip is expected on this one, registered with
  // the sound manager.
  sound->SfxSources.emplace_back(source);

  GameObject* tipObject = NGUITools::AddChild(root, "Tooltip");
  // The leading :: picks the game's tooltip, since eng has a class of the same name and its
  // namespace is opened above. The static calls below go through the toolkit's class and must
  // still reach this component.
  auto* tip = tipObject->AddComponent<::UITooltip>();
  tip->text = AddWidget<UILabel>(tipObject, "Text", {0, 0}, 200, 40);
  tip->audioClip = AudioClip::Create("tick", 0.2f);
  Frames(1);

  eng::UITooltip::ShowText("");  // hiding plays it too
  EXPECT_EQ(source->clip(), tip->audioClip);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(eng::UITooltip::isVisible());

  // The first sound has to end, or the check after "Boost" would pass on the clip still playing
  // from the hide.
  Frames(30);  // the clip is over
  ASSERT_FALSE(source->isPlaying());
  eng::UITooltip::ShowText("Boost");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(eng::UITooltip::isVisible());
  EXPECT_EQ(tip->text->text(), "Boost");

  // No sound manager: it still shows and hides.
  Destroy(soundObject);
  Frames(1);
  eng::UITooltip::ShowText("");
  EXPECT_FALSE(eng::UITooltip::isVisible());
}

}  // namespace
}  // namespace uikittest

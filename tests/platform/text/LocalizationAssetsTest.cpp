/*
 * Loads the game's real term tables and checks that they are complete, so a gap in the data fails
 * here and not on screen. Each case resets the one shared Localization, loads the folder and then
 * looks terms up by key and language. The last case also sends every Persian text through the
 * shaper and inspects the resulting code points.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/text/Localization.h"
#include "platform/text/PersianShaper.h"
#include "platform/text/Utf8.h"

namespace {

// Uses GAME_SOURCE_DIR when it is set. Otherwise the tests must be run from the source root.
std::filesystem::path termFolder() {
  const char* root = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "assets" / "localization";
}

class LocalizationAssets : public ::testing::Test {
 protected:
  // Localization is a single shared instance, so terms left by another test would hide missing
  // ones.
  void SetUp() override { eng::Localization::Reset(); }
  void TearDown() override { eng::Localization::Reset(); }
};

TEST_F(LocalizationAssets, EveryTermHasEnglishAndPersianText) {
  auto& loc = eng::Localization::Instance();
  const auto r = loc.LoadFolder(termFolder());
  ASSERT_TRUE(r.ok);
  // The message is built only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
  EXPECT_EQ(loc.GetAllLanguages(), (std::vector<std::string>{"English", "Farsi"}));

  const auto keys = loc.GetTermsList();
  // The load result counts terms per file while the list holds each key once, so a key in two
  // files makes the numbers differ.
  EXPECT_EQ(static_cast<int>(keys.size()), r.terms) << "a key is defined in more than one file";
  for (const auto& key : keys) {
    for (const char* language : {"English", "Farsi"}) {
      // Asks for one language without falling back to another, so a missing Farsi text cannot pass
      // as its English one.
      const auto text = loc.FindTranslation(key, language);
      EXPECT_TRUE(text && !text->empty()) << key << " lacks " << language;
    }
  }
  EXPECT_EQ(loc.FindTranslation("Language_Direction", "English"), "LTR");
  EXPECT_EQ(loc.FindTranslation("Language_Direction", "Farsi"), "RTL");
}

TEST_F(LocalizationAssets, KeysTheGameLooksUpArePresent) {
  auto& loc = eng::Localization::Instance();
  ASSERT_TRUE(loc.LoadFolder(termFolder()).ok);
  for (const char* key : {"HaveProblem", "Retry", "Cancel", "Exit", "Yes", "No", "EndsIn", "Days", "Hours", "Minutes",
                          "last result", "current", "Seconds", "Hour", "Day", "Month", "Year", "Saturday", "Sunday",
                          "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}) {
    EXPECT_TRUE(loc.HasTerm(key)) << key;
  }
}

// Every Persian text must come out of the shaper in presentation forms only, or a font that
// carries just those forms would draw boxes.
TEST_F(LocalizationAssets, PersianTextsShapeFully) {
  auto& loc = eng::Localization::Instance();
  ASSERT_TRUE(loc.LoadFolder(termFolder()).ok);
  for (const auto& key : loc.GetTermsList()) {
    // A missing text becomes empty and passes here; the first case is the one that reports it.
    const auto text = loc.FindTranslation(key, "Farsi").value_or("");
    const auto shaped = eng::PersianShaper::TryShapeMultiLine(text, eng::DigitMode::Persian);
    ASSERT_TRUE(shaped) << key;
    for (char32_t c : eng::Utf8ToUtf32(*shaped)) {
      // The range holds the basic Arabic and Persian letters. Presentation forms start at U+FB50,
      // and Persian digits, U+06F0 to U+06F9, lie just above the range, so both are allowed.
      EXPECT_FALSE(c >= 0x0621 && c <= 0x06D3) << key << " keeps unshaped U+" << std::hex << static_cast<int>(c);
      // U+FFFD is the replacement character and would mean that malformed text got through.
      EXPECT_NE(c, 0xFFFDu) << key;
    }
  }
}

}  // namespace

/*
 * Feeds small tables to the localization store and checks lookup, fallback, change listeners,
 * right-to-left shaping and the handling of bad input. A table is loaded first, then a current
 * language is chosen, and lookups go from that language to English and finally to the key itself.
 * All state sits in one shared instance that is reset around each case. Log captures check that
 * repeated misses are reported once instead of on every call.
 */
#include "platform/text/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/text/Utf8.h"

namespace {

using eng::Localization;

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { Localization::Reset(); }
  void TearDown() override { Localization::Reset(); }
  Localization& loc() { return Localization::Instance(); }

  // Cells are split by tabs and the header names the languages. OnlyEnglish has no Farsi cell at
  // all, and Lines has an empty one and three kinds of escape.
  static constexpr const char* kTable =
      "# comment\n"
      "Key\tEnglish\tFarsi\n"
      "Language_Direction\tLTR\tRTL\n"
      "Yes\tYes\tبله\n"
      "OnlyEnglish\tEnglish only\n"
      "Lines\tone\\ntwo\\ttab\\\\\t\n";
};

TEST_F(LocalizationTest, LooksUpTheCurrentLanguage) {
  const auto r = loc().LoadTable(kTable);
  ASSERT_TRUE(r.ok);
  // The comment and the header are not terms, but Language_Direction is one.
  EXPECT_EQ(r.terms, 4);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(loc().GetAllLanguages(), (std::vector<std::string>{"English", "Farsi"}));
  EXPECT_EQ(loc().CurrentLanguage(), "English");
  EXPECT_EQ(loc().GetTranslation("Yes"), "Yes");
  // The table holds a backslash and a letter; loading turns them into a line feed, a tab and a
  // single backslash.
  EXPECT_EQ(loc().GetTranslation("Lines"), "one\ntwo\ttab\\");
  EXPECT_TRUE(loc().IsLeftToRight());

  loc().SetCurrentLanguage("Farsi");
  EXPECT_EQ(loc().GetTranslation("Yes"), "بله");
  EXPECT_FALSE(loc().IsLeftToRight());
  // FindTranslation reports the gap as nullopt, where GetTranslation would fall back to English.
  EXPECT_EQ(loc().FindTranslation("OnlyEnglish", "Farsi"), std::nullopt);
}

TEST_F(LocalizationTest, MissingTermFallsBackAndLogsOnce) {
  loc().LoadTable(kTable);
  loc().SetCurrentLanguage("Farsi");
  eng::LogCapture log;

  EXPECT_EQ(loc().GetTranslation("OnlyEnglish"), "English only");
  EXPECT_EQ(loc().GetTranslation("OnlyEnglish"), "English only");
  // The second lookup gives the same text silently, since the warning is remembered per key.
  EXPECT_EQ(log.Count("\"OnlyEnglish\""), 1);
  EXPECT_EQ(log.lines().at(0).type, eng::LogType::Warning);

  // With no text in either language the key itself is shown, so the caller still gets something to
  // display.
  EXPECT_EQ(loc().GetTranslation("NoSuchTerm"), "NoSuchTerm");
  EXPECT_EQ(loc().GetTranslation("NoSuchTerm"), "NoSuchTerm");
  EXPECT_EQ(log.Count("\"NoSuchTerm\""), 1);
  EXPECT_TRUE(log.Contains("showing the key"));
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(LocalizationTest, LanguageWithoutTermsReadsTheFallback) {
  loc().LoadTable(kTable);
  eng::LogCapture log;
  loc().SetCurrentLanguage("");  // what the start flow sets before it picks a language
  EXPECT_EQ(loc().GetTranslation("Yes"), "Yes");
  EXPECT_EQ(loc().GetTranslation("OnlyEnglish"), "English only");
  EXPECT_TRUE(loc().IsLeftToRight());
  // Two different terms were read but one line was logged: a language with no terms is reported
  // once, not per term.
  EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("has no terms"));
}

TEST_F(LocalizationTest, LanguageChangeNotifiesEachListenerOnce) {
  loc().LoadTable(kTable);
  int a = 0, b = 0;
  std::string seen;
  const int idA = loc().AddLanguageChangedListener([&] {
    ++a;
    // Read inside the callback to show that the new language is already in place when listeners
    // run.
    seen = loc().CurrentLanguage();
  });
  loc().AddLanguageChangedListener([&] { ++b; });

  loc().SetCurrentLanguage("Farsi");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(seen, "Farsi");

  loc().SetCurrentLanguage("Farsi");  // no change, no call
  EXPECT_EQ(a, 1);

  loc().RemoveLanguageChangedListener(idA);
  // Only the listener still registered is called, so b goes to 2 while a stays at 1.
  loc().SetCurrentLanguage("English");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(LocalizationTest, ListenerMayRemoveAnotherDuringTheCall) {
  int second = 0;
  int idSecond = 0;
  // Captures idSecond by reference because the second listener does not exist yet. A listener
  // removed during a round must be skipped in that same round.
  loc().AddLanguageChangedListener([&] { loc().RemoveLanguageChangedListener(idSecond); });
  idSecond = loc().AddLanguageChangedListener([&] { ++second; });
  int added = 0;
  loc().AddLanguageChangedListener([&] { loc().AddLanguageChangedListener([&] { ++added; }); });

  loc().SetCurrentLanguage("Farsi");
  EXPECT_EQ(second, 0);
  EXPECT_EQ(added, 0);  // one added during the call waits for the next change
  // The listener added in the first round now runs once. The third listener adds another one here,
  // which waits in turn, so the count is 1 and not 2.
  loc().SetCurrentLanguage("English");
  EXPECT_EQ(added, 1);
}

// The Persian word has four letters but three glyphs, because lam and alef join into U+FEFC.
// Before it comes seen in its initial form U+FEB3 and after it meem alone as U+FEE1, and the
// result stores them last to first.
TEST_F(LocalizationTest, FixForRtlShapesOnlyRightToLeftLanguages) {
  loc().LoadTable("Key\tEnglish\tFarsi\nLanguage_Direction\tLTR\tRTL\nHours\thours 12\tسلام 12\n");
  EXPECT_EQ(loc().GetTranslation("Hours", true), "hours 12");
  loc().SetCurrentLanguage("Farsi");
  // Shaped, reversed, digits left as ASCII and in their order.
  EXPECT_EQ(eng::Utf8ToUtf32(loc().GetTranslation("Hours", true)),
            (std::u32string{'1', '2', ' ', 0xFEE1, 0xFEFC, 0xFEB3}));
  // Without the flag the text comes back as stored, in reading order and unshaped.
  EXPECT_EQ(loc().GetTranslation("Hours", false), "سلام 12");
}

TEST_F(LocalizationTest, TableParsingCopesWithOutsideInput) {
  const std::string text =
      "\xEF\xBB\xBF"                     // byte-order mark
      "Key\tEnglish\tFarsi\r\n"          // CR LF line ends
      "\r\n"
      "A\tAlpha\t\xD8\r\n"               // malformed Persian cell
      "\tNo key\tx\r\n"                  // skipped
      "B\tBeta\tب\textra\r\n"            // more cells than languages: skipped
      "A\tAlpha again\r\n";              // repeated key: its later texts win
  eng::LogCapture log;
  const auto r = loc().LoadTable(text, "download");
  ASSERT_TRUE(r.ok);
  // Both rows for A count as one term, and B is dropped along with its row.
  EXPECT_EQ(r.terms, 1);
  // One each for the malformed cell, the missing key, the extra cell and the repeated key. The
  // blank line is no problem.
  EXPECT_EQ(r.problems.size(), 4u);
  EXPECT_EQ(loc().FindTranslation("A", "English"), "Alpha again");
  // The bad byte became U+FFFD. The second A row has no Farsi cell, so it leaves this text alone.
  EXPECT_EQ(loc().FindTranslation("A", "Farsi"), "\xEF\xBF\xBD");
  EXPECT_FALSE(loc().HasTerm("B"));
  // The four problems share one log entry that carries the source name passed to LoadTable.
  EXPECT_EQ(log.Count("Localization: download"), 1);
}

TEST_F(LocalizationTest, TableWithoutHeaderIsRefusedWhole) {
  loc().LoadTable(kTable);
  // The first cell is not Key, so the row cannot be a header and nothing from this text is taken.
  const auto r = loc().LoadTable("Yes\tOui\tNon\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.terms, 0);
  // The table loaded earlier survives the refusal.
  EXPECT_EQ(loc().GetTranslation("Yes"), "Yes");
  // A language named twice in the header makes the columns ambiguous, so this is refused as well.
  EXPECT_FALSE(loc().LoadTable("Key\tEnglish\tEnglish\nYes\ta\tb\n").ok);
  EXPECT_FALSE(loc().LoadTable("").ok);
}

TEST_F(LocalizationTest, LaterTableOverridesAndMissingFileIsReported) {
  loc().LoadTable(kTable);
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("loc_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "localization.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // loaded.
  std::ofstream(file, std::ios::binary) << "Key\tFarsi\nYes\tآره\n";

  ASSERT_TRUE(loc().LoadTableFile(file).ok);
  EXPECT_EQ(loc().FindTranslation("Yes", "Farsi"), "آره");
  EXPECT_EQ(loc().FindTranslation("Yes", "English"), "Yes");  // other languages untouched

  eng::LogCapture log;
  EXPECT_FALSE(loc().LoadTableFile(dir / "missing.txt").ok);
  EXPECT_TRUE(log.Contains("cannot open"));
  std::filesystem::remove_all(dir);
}

TEST_F(LocalizationTest, AtStartThePackagedTablesLoadInTheStoredLanguageOrElseEnglish) {
  const std::filesystem::path packaged = std::filesystem::path(std::getenv("GAME_SOURCE_DIR") ? std::getenv("GAME_SOURCE_DIR") : ".") /
                                         "assets" / "localization";
  struct Case {
    const char* stored;
    const char* language;
    bool leftToRight;
  } cases[] = {{"", "English", true}, {"English", "English", true}, {"Persian", "Farsi", false},
               {"Farsi", "Farsi", false}, {"Klingon", "English", true}};
  for (const Case& c : cases) {
    // Clears the language chosen in the previous round, so each stored value is judged alone.
    Localization::Reset();
    eng::LogCapture log;
    // Persian is accepted as another name for Farsi, while the unknown Klingon ends in English and
    // still counts as a successful load.
    EXPECT_TRUE(loc().LoadAtStart(packaged, c.stored).ok) << c.stored;
    EXPECT_EQ(c.language, loc().CurrentLanguage()) << c.stored;
    EXPECT_EQ(c.leftToRight, loc().IsLeftToRight()) << c.stored;
    EXPECT_TRUE(log.Contains(std::string("; language ") + c.language)) << log.Joined();
  }
}

}  // namespace

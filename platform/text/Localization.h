#pragma once
// The game's key-value localisation: term tables per language, the current language (by name,
// "English" or "Farsi"), lookups with a fallback, and a notification list called whenever the
// current language changes. Main thread only, like the labels that read it.
//
// Term table format (the files in assets/localization/ and the downloaded "/localization.txt"):
//   - UTF-8 text, an optional byte-order mark, lines end in LF or CR LF;
//   - lines whose first character is '#' are comments, blank lines are skipped;
//   - the first other line is the header: "Key", then one language name per column, all
//     separated by tabs, e.g. "Key<TAB>English<TAB>Farsi";
//   - every further line is one term: the key, then its text in each header language;
//   - cells are separated by single tabs; in texts "\n" is a line feed, "\t" a tab and "\\" a
//     backslash; an empty or absent cell means the term has no text in that language;
//   - Persian texts are stored in logical order and unshaped (the label's shaper does that).
// Loading merges into what is loaded: a later table's text replaces an earlier one's for the
// same key and language.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct LocalizationLoadResult {
  bool ok = false;      // false: nothing was taken from the table
  int terms = 0;        // rows taken
  std::vector<std::string> problems;  // rows skipped, or why the whole table was refused
};

class Localization {
 public:
  using Listener = std::function<void()>;

  static constexpr std::string_view kDirectionKey = "Language_Direction";

  // The process-wide instance.
  static Localization& Instance();
  // Back to a fresh instance: no terms, no listeners, language and fallback "English".
  static void Reset();

  // --- term tables ---
  LocalizationLoadResult LoadTable(std::string_view text, std::string_view sourceName = "table");
  LocalizationLoadResult LoadTableFile(const std::filesystem::path& path);
  // Every "*.txt" table in the folder, in name order.
  LocalizationLoadResult LoadFolder(const std::filesystem::path& folder);
  // The game's start: the packaged tables of `folder`, then the stored language (the
  // "Language" preference; "Persian" names the "Farsi" column). No stored language, or one
  // the tables lack, starts in English. One log line says what was loaded.
  LocalizationLoadResult LoadAtStart(const std::filesystem::path& folder, std::string_view storedLanguage);
  // One text; an empty text removes the key's text in that language.
  void SetTerm(std::string_view language, std::string_view key, std::string_view text);
  void ClearTerms();

  // Languages in the order the tables named them first.
  std::vector<std::string> GetAllLanguages() const;
  bool HasLanguage(std::string_view language) const;
  // Every key of every language, sorted.
  std::vector<std::string> GetTermsList() const;
  bool HasTerm(std::string_view key) const;

  // --- current language ---
  const std::string& CurrentLanguage() const { return current_; }
  // Any name is taken (the start flow sets the empty name); listeners run only when it changes.
  void SetCurrentLanguage(std::string_view language);

  // The language whose text stands in for a term the current language lacks.
  const std::string& FallbackLanguage() const { return fallback_; }
  void SetFallbackLanguage(std::string_view language) { fallback_ = std::string(language); }

  // --- lookups ---
  // The key's text in the current language; missing there: the fallback language's text, else
  // the key itself, with one warning per key and language.
  std::string GetTranslation(std::string_view key) const;
  // With fixForRTL, a right-to-left current language gets its text shaped for a left-to-right
  // renderer, digits left as they are.
  std::string GetTranslation(std::string_view key, bool fixForRTL) const;
  // The text in one language only: no fallback, no log.
  std::optional<std::string> FindTranslation(std::string_view key, std::string_view language) const;
  // True when the current language's "Language_Direction" text is exactly "LTR".
  bool IsLeftToRight() const;

  // --- language-change notification ---
  int AddLanguageChangedListener(Listener listener);
  void RemoveLanguageChangedListener(int id);

 private:
  Localization();

  void addLanguage(const std::string& language);
  std::optional<std::string> findText(std::string_view key, std::string_view language) const;

  std::vector<std::string> languages_;
  // terms_[language][key] = text
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> terms_;
  std::string current_;
  std::string fallback_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
  // (language, key) pairs already reported missing, so a label rebuilt every frame logs once.
  mutable std::set<std::pair<std::string, std::string>> reported_;
  mutable std::set<std::string> reportedLanguages_;
};

}  // namespace eng

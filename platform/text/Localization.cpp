/*
 * Term tables are parsed into per-language maps, and lookups try the current language, then the
 * fallback, then give back the key. The loaders build on each other: LoadAtStart calls LoadFolder,
 * which calls LoadTableFile for each table, which passes the file's text to LoadTable. Changing
 * the current language runs the listeners. Lookups are const but note what they have warned about
 * in two mutable sets, which are emptied whenever terms change so that a term still missing is
 * reported again.
 */
#include "platform/text/Localization.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/text/PersianShaper.h"
#include "platform/text/Utf8.h"

namespace eng {
namespace {

constexpr std::string_view kDefaultLanguage = "English";

// The cells are views into the line, so its text must outlive them. There is one more cell than
// there are tabs, so the result is never empty: "a<TAB><TAB>b" gives "a", "" and "b", and a blank
// line gives one empty cell.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// "\n", "\t" and "\\"; any other backslash stays as written.
std::string unescape(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    // A backslash at the very end has no partner and is kept. Skipping both characters of a pair
    // matters: a doubled backslash followed by n becomes one backslash and an n, not a line feed.
    if (c == '\\' && i + 1 < cell.size()) {
      const char n = cell[i + 1];
      if (n == 'n') { out.push_back('\n'); ++i; continue; }
      if (n == 't') { out.push_back('\t'); ++i; continue; }
      if (n == '\\') { out.push_back('\\'); ++i; continue; }
    }
    out.push_back(c);
  }
  return out;
}

bool isBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Puts the first three problems into a single warning, so a badly broken table cannot flood the
// log; the full list stays in the result.
void logProblems(std::string_view source, const LocalizationLoadResult& r) {
  if (r.problems.empty()) return;
  std::string line = "Localization: " + std::string(source) + ": ";
  line += r.ok ? std::to_string(r.problems.size()) + " row problem(s), " + std::to_string(r.terms) + " terms loaded: "
               : "table not loaded: ";
  constexpr size_t kShown = 3;
  for (size_t i = 0; i < r.problems.size() && i < kShown; ++i) {
    if (i) line += "; ";
    line += r.problems[i];
  }
  if (r.problems.size() > kShown) line += "; ...";
  Debug::LogWarning(line);
}

std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  return out;
}

}  // namespace

Localization::Localization() : current_(kDefaultLanguage), fallback_(kDefaultLanguage) {}

Localization& Localization::Instance() {
  static Localization instance;
  return instance;
}

// Assigns over the same object, so references from Instance() stay valid. Listener ids start at 1
// again, so ids handed out earlier must be forgotten.
void Localization::Reset() { Instance() = Localization(); }

void Localization::addLanguage(const std::string& language) {
  if (std::find(languages_.begin(), languages_.end(), language) == languages_.end()) languages_.push_back(language);
}

// Works in two passes: rows are collected first and merged at the end, so a table refused for its
// header leaves the loaded terms untouched. Bad rows are skipped one by one and do not refuse the
// table.
LocalizationLoadResult Localization::LoadTable(std::string_view rawText, std::string_view sourceName) {
  LocalizationLoadResult result;
  std::string_view input = rawText;
  // The mark must go first, or the first cell of a table that opens with its header would not
  // equal "Key".
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  // The line and cell views below point into this string, so it has to live until the rows are
  // copied.
  const std::string text = SanitizeUtf8(input);
  if (text != input) result.problems.push_back("malformed UTF-8 replaced by U+FFFD");

  std::vector<std::string> header;
  // Parsed rows first; the table is merged only once the header is known to be sound.
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  std::set<std::string, std::less<>> keys;

  std::string_view rest = text;
  int lineNo = 0;
  while (!rest.empty()) {
    ++lineNo;
    const size_t lf = rest.find('\n');
    // On a last line without LF, lf is npos and substr takes all that is left, so a final line
    // feed is optional.
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('#') || isBlank(line)) continue;

    const auto cells = splitTabs(line);
    const std::string where = "line " + std::to_string(lineNo);
    if (header.empty()) {
      if (cells[0] != "Key" || cells.size() < 2) {
        // The reason for the refusal goes to the front, ahead of a possible UTF-8 note, so it is
        // the first problem shown.
        result.problems.insert(result.problems.begin(), where + ": expected the header \"Key<TAB>language...\"");
        logProblems(sourceName, result);
        return result;
      }
      for (size_t i = 1; i < cells.size(); ++i) {
        const std::string name(cells[i]);
        if (name.empty() || std::find(header.begin(), header.end(), name) != header.end()) {
          result.problems.insert(result.problems.begin(), where + ": empty or repeated language name in the header");
          logProblems(sourceName, result);
          return result;
        }
        header.push_back(name);
      }
      continue;
    }

    if (cells[0].empty()) {
      result.problems.push_back(where + ": empty key, row skipped");
      continue;
    }
    // Fewer cells are fine, more are not: with two languages a key and one text pass, while a key
    // and three texts are skipped. This also keeps header[i] in range in the merge.
    if (cells.size() - 1 > header.size()) {
      result.problems.push_back(where + ": more cells than languages, row " + inQuotes(cells[0]) + " skipped");
      continue;
    }
    std::vector<std::string> texts;
    for (size_t i = 1; i < cells.size(); ++i) texts.push_back(unescape(cells[i]));
    std::string key(cells[0]);
    // The repeated row is kept as well. Rows merge in file order, so its texts overwrite the
    // earlier ones, but its empty cells leave them standing.
    if (!keys.insert(key).second) {
      result.problems.push_back(where + ": key " + inQuotes(key) + " repeated, its later texts win");
    }
    rows.emplace_back(std::move(key), std::move(texts));
  }

  if (header.empty()) {
    result.problems.insert(result.problems.begin(), "no header line");
    logProblems(sourceName, result);
    return result;
  }

  // Every header language is registered, even one whose column is empty, so HasLanguage can be
  // true for a language without texts.
  for (const auto& name : header) addLanguage(name);
  for (const auto& [key, texts] : rows) {
    for (size_t i = 0; i < texts.size(); ++i) {
      // An empty cell is passed over rather than stored, so it does not erase a text from an
      // earlier table.
      if (!texts[i].empty()) terms_[header[i]][key] = texts[i];
    }
  }
  result.ok = true;
  // Counts distinct keys: a key repeated in this table counts once, and a key with only empty
  // cells counts too.
  result.terms = static_cast<int>(keys.size());
  reported_.clear();
  reportedLanguages_.clear();
  logProblems(sourceName, result);
  return result;
}

LocalizationLoadResult Localization::LoadTableFile(const std::filesystem::path& path) {
  // Binary mode hands the bytes over unchanged; LoadTable removes the CR of a CR LF itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LocalizationLoadResult result;
    result.problems.push_back("cannot open " + path.string());
    Debug::LogWarning("Localization: cannot open " + path.string());
    return result;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return LoadTable(buffer.str(), path.string());
}

LocalizationLoadResult Localization::LoadFolder(const std::filesystem::path& folder) {
  LocalizationLoadResult total;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    total.problems.push_back("no folder " + folder.string());
    Debug::LogWarning("Localization: no folder " + folder.string());
    return total;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // Directory order is unspecified, and a later table wins over an earlier one, so sorting makes
  // the outcome the same on each run.
  std::sort(files.begin(), files.end());
  total.ok = ec ? false : true;
  if (ec) total.problems.push_back("cannot list " + folder.string() + ": " + ec.message());
  for (const auto& file : files) {
    auto r = LoadTableFile(file);
    // One refused file makes the total not ok, yet the other files are still loaded and stay
    // merged. The term counts are added up, so a key found in two files counts twice.
    total.ok = total.ok && r.ok;
    total.terms += r.terms;
    for (auto& p : r.problems) total.problems.push_back(file.filename().string() + ": " + p);
  }
  return total;
}

LocalizationLoadResult Localization::LoadAtStart(const std::filesystem::path& folder, std::string_view stored) {
  LocalizationLoadResult r = LoadFolder(folder);
  std::string language = stored.empty() ? "English" : std::string(stored);
  // A stored "Persian" becomes "Farsi" only when the tables have a "Farsi" column and no "Persian"
  // one.
  if (language == "Persian" && !HasLanguage(language) && HasLanguage("Farsi")) language = "Farsi";
  if (!HasLanguage(language)) {
    if (!stored.empty()) Debug::LogWarning("Localization: no texts in the stored language " + language + "; using English");
    language = "English";
  }
  // The fallback is set before the current language because SetCurrentLanguage runs the listeners,
  // and their lookups may need it. If the language is already current, no listener runs, although
  // terms were just loaded.
  SetFallbackLanguage("English");
  SetCurrentLanguage(language);
  Debug::Log("Localization: " + std::to_string(r.terms) + " terms loaded from " + folder.string() + "; language " +
             language);
  return r;
}

// The language is registered even when the text is empty and there is nothing to remove.
void Localization::SetTerm(std::string_view language, std::string_view key, std::string_view text) {
  addLanguage(std::string(language));
  // An empty text means "no text", as an empty cell does in a table.
  if (text.empty()) {
    if (auto table = terms_.find(language); table != terms_.end()) {
      if (auto it = table->second.find(key); it != table->second.end()) table->second.erase(it);
    }
  } else {
    terms_[std::string(language)][std::string(key)] = SanitizeUtf8(text);
  }
  reported_.clear();
  reportedLanguages_.clear();
}

// The current language, the fallback and the listeners are kept; Reset is the call that drops
// those as well.
void Localization::ClearTerms() {
  languages_.clear();
  terms_.clear();
  reported_.clear();
  reportedLanguages_.clear();
}

std::vector<std::string> Localization::GetAllLanguages() const { return languages_; }

bool Localization::HasLanguage(std::string_view language) const {
  return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

// The set merges keys shared by several languages and gives the sorted order.
std::vector<std::string> Localization::GetTermsList() const {
  std::set<std::string> keys;
  for (const auto& [language, table] : terms_) {
    for (const auto& [key, text] : table) keys.insert(key);
  }
  return {keys.begin(), keys.end()};
}

bool Localization::HasTerm(std::string_view key) const {
  return std::any_of(terms_.begin(), terms_.end(), [&](const auto& t) { return t.second.contains(key); });
}

void Localization::SetCurrentLanguage(std::string_view language) {
  if (language == current_) return;
  // Stored before the listeners run, so their lookups already see the new language.
  current_ = std::string(language);
  // A listener may add or remove listeners; each one registered now runs once, unless an
  // earlier one removed it.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& p) { return p.first == id; });
    if (it == listeners_.end()) continue;
    // Called through a copy, since a listener that removes itself or adds another would otherwise
    // destroy or move the function while it runs.
    Listener fn = it->second;
    if (fn) fn();
  }
}

std::optional<std::string> Localization::findText(std::string_view key, std::string_view language) const {
  auto table = terms_.find(language);
  if (table == terms_.end()) return std::nullopt;
  auto it = table->second.find(key);
  if (it == table->second.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Localization::FindTranslation(std::string_view key, std::string_view language) const {
  return findText(key, language);
}

std::string Localization::GetTranslation(std::string_view key) const {
  if (auto text = findText(key, current_)) return *text;

  std::optional<std::string> fallbackText;
  if (fallback_ != current_) fallbackText = findText(key, fallback_);

  if (fallbackText) {
    if (HasLanguage(current_)) {
      // emplace reports true only for a pair not yet in the set, which limits the warning to one
      // per language and key.
      if (reported_.emplace(current_, std::string(key)).second) {
        Debug::LogWarning("Localization: term " + inQuotes(key) + " has no " + inQuotes(current_) + " text; using the " +
                          inQuotes(fallback_) + " text");
      }
    } else if (reportedLanguages_.insert(current_).second) {
      // A language without any terms: one line for the language, not one per term.
      Debug::LogWarning("Localization: language " + inQuotes(current_) + " has no terms; texts come from " +
                        inQuotes(fallback_));
    }
    return *fallbackText;
  }

  if (reported_.emplace(current_, std::string(key)).second) {
    Debug::LogWarning("Localization: term " + inQuotes(key) + " has no text in " + inQuotes(current_) + " or " +
                      inQuotes(fallback_) + "; showing the key");
  }
  return std::string(key);
}

std::string Localization::GetTranslation(std::string_view key, bool fixForRTL) const {
  std::string text = GetTranslation(key);
  if (fixForRTL && !IsLeftToRight()) return PersianShaper::ShapeMultiLine(text, DigitMode::Keep);
  return text;
}

// Uses the full lookup, so a language without a direction text takes the fallback's. If that is
// missing too, the key itself comes back, which is not "LTR", and the answer is false.
bool Localization::IsLeftToRight() const { return GetTranslation(kDirectionKey) == "LTR"; }

int Localization::AddLanguageChangedListener(Listener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Localization::RemoveLanguageChangedListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace eng

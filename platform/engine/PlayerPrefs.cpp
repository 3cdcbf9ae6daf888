/*
 * Holds typed preferences in one static in-memory map and copies them to a JSON file. Open reads
 * the file into the map, the getters and setters touch only the map, and a dirty flag records that
 * the file is behind. Save writes the whole map and clears the flag; SaveIfChanged adds a time
 * limit, and Close saves before it empties the store.
 */
#include "platform/engine/PlayerPrefs.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"

namespace eng {
namespace {

using Value = std::variant<int, float, std::string>;

// An empty folder means memory only. The transparent comparator lets the map be searched by
// string_view without building a string, and an unset lastWrite means no write has been tried
// since Open.
struct Store {
  std::string folder;
  std::map<std::string, Value, std::less<>> values;
  bool dirty = false;
  std::optional<std::chrono::steady_clock::time_point> lastWrite;
};

Store& store() {
  static Store s;
  return s;
}

constexpr const char* kFileName = "prefs.json";

// Clears the map first, so each early return leaves an empty store that is not dirty. A damaged
// file therefore stays on disk until a later change causes a save.
void load(Store& s) {
  s.values.clear();
  s.dirty = false;
  if (s.folder.empty()) return;
  std::filesystem::path path = std::filesystem::path(s.folder) / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  // With exceptions turned off, a syntax error yields a discarded value, which fails the is_object
  // test.
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
  bool ok = j.is_object();
  // Entries collect in a local map and replace the store only when all are valid: one bad entry
  // rejects the whole file rather than loading half of it.
  std::map<std::string, Value, std::less<>> values;
  if (ok) {
    for (auto& [key, entry] : j.items()) {
      if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string()) {
        ok = false;
        break;
      }
      const std::string type = entry["type"];
      const auto& v = entry["value"];
      if (type == "int" && v.is_number_integer())
        values[key] = v.get<int>();
      else if (type == "float" && v.is_number())
        values[key] = v.get<float>();
      else if (type == "string" && v.is_string())
        values[key] = v.get<std::string>();
      else {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    Debug::LogError("PlayerPrefs: the preference file '" + path.string() +
                    "' is damaged; starting with empty preferences");
    return;
  }
  s.values = std::move(values);
}

// Gives null both for a missing key and for a value of another type, so GetInt on a key stored as
// a float returns the default without converting. The pointer is good only until the entry is
// changed or removed.
template <class T>
const T* find(std::string_view key) {
  auto& v = store().values;
  auto it = v.find(key);
  if (it == v.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// Replaces the old value together with its type, and marks the store dirty even when the value is
// the same.
void set(std::string_view key, Value v) {
  store().values.insert_or_assign(std::string(key), std::move(v));
  store().dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int def) {
  const int* v = find<int>(key);
  return v ? *v : def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
  const float* v = find<float>(key);
  return v ? *v : def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  const std::string* v = find<std::string>(key);
  return v ? *v : std::string(def);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { set(key, value); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  // JSON has no form for NaN or infinity: the library would write null, and the next load would
  // then reject the whole file.
  if (!std::isfinite(value)) {
    Debug::LogError("PlayerPrefs: refused a non-finite value for '" + std::string(key) + "'");
    return;
  }
  set(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) { return store().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(std::string_view key) {
  auto& v = store().values;
  auto it = v.find(key);
  // Deleting an absent key leaves the store unchanged, so it causes no write.
  if (it != v.end()) {
    v.erase(it);
    store().dirty = true;
  }
}

void PlayerPrefs::DeleteAll() {
  store().values.clear();
  store().dirty = true;
}

std::string PlayerPrefs::filePath() {
  if (store().folder.empty()) return {};
  return (std::filesystem::path(store().folder) / kFileName).string();
}

bool PlayerPrefs::Save() {
  auto& s = store();
  // A memory-only store reports success, as there is nothing to write.
  if (s.folder.empty()) return true;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [key, value] : s.values) {
    if (auto* i = std::get_if<int>(&value))
      j[key] = {{"type", "int"}, {"value", *i}};
    else if (auto* f = std::get_if<float>(&value))
      j[key] = {{"type", "float"}, {"value", *f}};
    else
      j[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
  }
  const std::string data = j.dump(1);
  const std::string path = filePath();
  std::string why;
  if (!AtomicFile::Write(path, data, &why)) {
    Debug::LogError("PlayerPrefs: could not save the preferences to '" + path + "' (" + why + ")");
    return false;
  }
  // Reached only after a successful write, so a failed save stays dirty and can be tried again.
  s.dirty = false;
  s.lastWrite = std::chrono::steady_clock::now();
  return true;
}

void PlayerPrefs::SaveIfChanged(double minInterval) {
  auto& s = store();
  if (!s.dirty || s.folder.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  // For example, with an interval of 0.5, a write at 10.0 and a change at 10.2, the change stays
  // dirty until a call at 10.5 or later. The first write after Open has no wait.
  if (s.lastWrite && std::chrono::duration<double>(now - *s.lastWrite).count() < minInterval) return;
  // A failed write logs once and is not retried every frame.
  if (!Save()) s.lastWrite = now;
}

void PlayerPrefs::Open(const std::string& folder) {
  store().folder = folder;
  store().lastWrite.reset();
  load(store());
}

void PlayerPrefs::Close() {
  // Must come before the clearing below, since Save needs both the values and the folder.
  if (store().dirty) Save();
  store().values.clear();
  store().folder.clear();
  store().dirty = false;
  store().lastWrite.reset();
}

}  // namespace eng

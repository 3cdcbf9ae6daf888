/*
 * Puts the packaged database in the persistent data folder when the game starts. Awake lets one
 * instance through, and CreateConnection then copies the file if none is there yet. The file's
 * existence alone decides on the copy; the preference flag set by CreateDB only keeps CreateDB
 * from running again.
 */
#include "backend/data/DataService.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/AtomicFile.h"

namespace KelvraSDK {
namespace {

bool PlainFileName(const std::string& name) {
  // "db" passes, while "../db" and "a\b" do not. An embedded NUL is refused because file calls
  // that take C strings would stop reading the name there.
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != ".." && name.find('\0') == std::string::npos;
}

}  // namespace

void DataService::Awake() {
  if (DataService* first = Instance(); first && first != this) {
    // The duplicate goes before it touches any file; nothing may use this object's members
    // afterwards.
    eng::DestroyImmediate(gameObject());
    return;
  }
  CreateConnection("db");
  if (!eng::PlayerPrefs::HasKey(PREFS_DB_CREATED)) CreateDB();
}

void DataService::CreateConnection(const std::string& DatabaseName) {
  // An empty name would pass PlainFileName, so it needs its own test.
  if (DatabaseName.empty()) throw std::invalid_argument("DB name not set!");
  // The name picks a file inside the data folder, never a place outside it.
  if (!PlainFileName(DatabaseName)) throw std::invalid_argument("DB name must be a plain file name: " + DatabaseName);
  const std::string folder = eng::Application::persistentDataPath();
  eng::Debug::Log(folder);
  const std::string path = folder + "/" + DatabaseName;
  eng::Debug::Log("AAAAAA " + path);
  // An existing copy is left alone, so a newer packaged database does not replace it.
  if (!std::filesystem::exists(path)) {
    eng::Debug::Log("Database not in Persistent path");
    const std::filesystem::path packaged = std::filesystem::path(eng::Application::dataPath()) / DatabaseName;
    std::ifstream in(packaged, std::ios::binary);
    if (!in) {
      // Writing an empty file here would stand in for the database for good: leave it for a
      // later start instead.
      eng::Debug::LogError("The packaged database cannot be read: " + packaged.string());
      return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    // The write must not leave a partial file, as the next start would take it for a finished
    // copy.
    if (!eng::AtomicFile::Write(path, bytes, &error)) {
      eng::Debug::LogError("The database copy cannot be written: " + path + " (" + error + ")");
      return;
    }
    eng::Debug::Log("Database written");
  }
  eng::Debug::Log("Final PATH: " + path);
}

void DataService::CreateDB() {
  eng::PlayerPrefs::SetInt(PREFS_DB_CREATED, 1);
  eng::PlayerPrefs::Save();
}

}  // namespace KelvraSDK

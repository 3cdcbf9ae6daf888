/*
 * Reads and writes whole text files in the Resources folder under the data path, and keeps other
 * texts in the player preferences. Both file functions build their path with the same helper, so
 * what one writes under a name the other reads back under it.
 */
#include "uikit/utilities/Util.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/AtomicFile.h"

namespace {

// Names come without the extension and may contain folders: "a/b" leads to Resources/a/b.txt.
std::filesystem::path ResourceFile(const std::string& fileName) {
  return std::filesystem::path(eng::Application::dataPath()) / "Resources" / (fileName + ".txt");
}

}  // namespace

std::optional<std::string> Util::ReadFileFromResources(const std::string& fileName) {
  // Binary mode returns the bytes as stored, with line endings unconverted.
  std::ifstream in(ResourceFile(fileName), std::ios::binary);
  if (!in) {
    eng::Debug::LogError("Text resource '" + fileName + "' was not found");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file gives an empty string, which differs from the nullopt of a file that could not
  // be opened.
  return text.str();
}

bool Util::WriteFileToResources(const std::string& fileName, const std::string& content) {
  const std::filesystem::path file = ResourceFile(fileName);
  std::error_code ec;
  // With an error code this does not throw; a folder that is still missing is left for the write
  // below to report.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!eng::AtomicFile::Write(file, content, &error)) {
    eng::Debug::LogError("Could not write the text resource '" + file.string() + "': " + error);
    return false;
  }
  return true;
}

std::string Util::Get(const std::string& fileName) { return eng::PlayerPrefs::GetString(fileName, ""); }

void Util::Write(const std::string& fileName, const std::string& content) {
  eng::PlayerPrefs::SetString(fileName, content);
}

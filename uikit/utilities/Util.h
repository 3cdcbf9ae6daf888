#pragma once
// Text from the packaged resources (assets/Resources/<name>.txt) and from the preferences.
#include <optional>
#include <string>

class Util {
 public:
  // The text of the packaged resource, or nothing (with an error line) when there is none.
  static std::optional<std::string> ReadFileFromResources(const std::string& fileName);
  // A development aid that fills the packaged resources; false (with an error line) when the
  // file cannot be written.
  static bool WriteFileToResources(const std::string& fileName, const std::string& content);
  // The preference text under the key, or "".
  static std::string Get(const std::string& fileName);
  static void Write(const std::string& fileName, const std::string& content);
};

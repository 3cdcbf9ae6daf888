/*
 * Holds the process-wide application, device, screen and quality settings as plain globals, with
 * fixed defaults until something assigns them. Configure is the step that ties them to a run: it
 * sets both paths, makes the data folder, empties the URL list and fills in the device id, so
 * paths and id read earlier are only placeholders. There is no locking here.
 */
#include "platform/engine/Application.h"

#include <filesystem>
#include <system_error>

#include <cerrno>

#include <sys/stat.h>

#include "platform/engine/Debug.h"
#include "platform/engine/DeviceId.h"
#include "platform/engine/Engine.h"

namespace eng {
namespace {
std::string g_persistent = ".";
std::string g_packaged = "assets";
std::vector<std::string> g_urls;
int g_quality = 2;
const std::vector<std::string> g_qualityNames = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
}  // namespace

std::string Application::version = "1.0";
std::string Application::identifier = "com.morvel.vadeziraru";
std::string Application::platform = "LinuxPlayer";
bool Application::isEditor = false;
bool Application::isDebugBuild = false;
NetworkReachability Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

// Set from the data folder's device-id file when the engine starts.
std::string SystemInfo::deviceUniqueIdentifier;
std::string SystemInfo::deviceName = "Linux";
std::string SystemInfo::deviceModel = "PC";
std::string SystemInfo::operatingSystem = "Linux";

int Screen::width = 1280;
int Screen::height = 720;
float Screen::dpi = 160;
int Screen::sleepTimeout = -2;

const std::string& Application::persistentDataPath() { return g_persistent; }
const std::string& Application::dataPath() { return g_packaged; }

// Normalising "/a/b/" keeps the trailing slash and leaves no filename, so the parent "/a/b" is
// taken as the folder. Parents get default permissions and only the last folder is made with 0700;
// one that already exists keeps its mode.
bool Application::MakeDataFolder(const std::filesystem::path& path) {
  std::filesystem::path folder = path.lexically_normal();
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  // EEXIST covers a folder that appeared after the first check; looking again rejects a plain file
  // of that name.
  return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && std::filesystem::is_directory(folder, ec));
}

// An empty persistentData resets the path to ".", while an empty packagedData keeps the previous
// one.
void Application::Configure(const std::string& persistentData, const std::string& packagedData) {
  g_persistent = persistentData.empty() ? std::string(".") : persistentData;
  if (!packagedData.empty()) g_packaged = packagedData;
  const std::filesystem::path folder(g_persistent);
  if (!MakeDataFolder(folder)) Debug::LogError("Application: cannot make the data folder '" + g_persistent + "'");
  g_urls.clear();
  // Without a data folder (tools, some tests) nothing is kept: the id lasts for this run.
  SystemInfo::deviceUniqueIdentifier =
      persistentData.empty() ? DeviceId::NewId() : DeviceId::LoadOrCreate(folder);
}

void Application::Quit() {
  if (Engine* e = Engine::currentOrNull()) e->RequestQuit();
}

// Only logs and records the address, repeats included; the list grows until the next Configure.
void Application::OpenURL(const std::string& url) {
  Debug::Log("Application.OpenURL " + url);
  g_urls.push_back(url);
}

const std::vector<std::string>& Application::openedUrls() { return g_urls; }

int QualitySettings::GetQualityLevel() { return g_quality; }

// Six names make 0 to 5 valid; 6 is logged and the current level stays. The second argument is
// ignored.
void QualitySettings::SetQualityLevel(int level, bool) {
  if (level < 0 || level >= static_cast<int>(g_qualityNames.size())) {
    Debug::LogError("QualitySettings: no quality level " + std::to_string(level));
    return;
  }
  g_quality = level;
}

const std::vector<std::string>& QualitySettings::names() { return g_qualityNames; }

}  // namespace eng

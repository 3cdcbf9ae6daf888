/*
 * Decides at start where the player goes: a ban message, the update dialog, the intro, the login
 * page, or the main menu online or offline. CheckVersionData starts a numbered download, GetFile
 * repeats it until an answer comes, and CheckVersionResponse judges the record. An acceptable
 * record leads to AfterUpdateCheck, which guest sign-in and the localization download also enter.
 * From there the profile is built, by InitCheckVersion or by BuildThen, before the menu opens.
 * routePending_ is cleared wherever a route ends, and download_ and answered_ let one answer per
 * download through.
 */
#include "shell/start/CheckVersion.h"

#include <charconv>
#include <cmath>

#include "backend/data/Zipper.h"
#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/StoreIntent.h"
#include "platform/text/Localization.h"
#include "shell/profile/Profile.h"
#include "shell/start/InitCheckVersion.h"
#include "shell/start/StartSceneManager.h"
#include "shell/telemetry/AnalyticsController.h"

using namespace eng;

namespace {

constexpr const char* kMainMenuScene = "NewMenu";
// Build indices, which have to match the order of the scenes in the build. The main menu is loaded
// by name but recognised by index in AfterUpdateCheck, so its two constants must mean the same
// scene.
constexpr int kStartScene = 0, kMainMenuIndex = 1, kIntroScene = 3;

#ifdef GAME_STORE_FLAVOUR
constexpr bool kStoreFlavour = true;
#else
constexpr bool kStoreFlavour = false;
#endif

bool Reachable() { return Application::internetReachability != NetworkReachability::NotReachable; }

// Either sign is enough: the kit's own session, or the stored guest flag, which also holds without
// a network or a kit.
bool SignedIn() {
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  return (kit && kit->isAuthenticated()) || PlayerPrefs::GetInt("AnonymousLogin") == 1;
}

// The screen of the start scene while the player is there; null anywhere else.
StartSceneManager* StartScreen() {
  if (SceneManager::GetActiveScene().buildIndex != kStartScene) return nullptr;
  return StartSceneManager::Instance();
}

// The screen a guest sign-in was pressed on: the start scene's, or in the store flavour the
// intro's copy, whose login page stands over the slides.
StartSceneManager* SignInScreen() {
  if (StartSceneManager* screen = StartScreen()) return screen;
  StartSceneManager* screen = StartSceneManager::Instance();
  // The intro's copy counts only while it is active and enabled; otherwise a message would go to a
  // screen that is not showing.
  if (!screen || SceneManager::GetActiveScene().buildIndex != kIntroScene || !screen->isActiveAndEnabled()) return nullptr;
  return screen;
}

}  // namespace

CheckVersion* CheckVersion::Instance() {
  if (!instance) instance = FindObjectOfType<CheckVersion>();
  return instance.get();
}

std::string CheckVersion::VersionFileAddress(std::string_view core) {
  std::string address(core);
  // A published record decides whether the game runs at all, so off this machine it comes
  // over https only.
  if (!IsLoopbackAddress(address) && address.rfind("http://", 0) == 0) address = "https://" + address.substr(7);
  // The file name is appended as it is, so the core address has to bring its own trailing slash.
  return address + "InGameData.zip";
}

// Cuts the address down to its host: the scheme goes first, then the path, then any user part up
// to the last at sign, and last the port.
bool CheckVersion::IsLoopbackAddress(std::string_view address) {
  const std::size_t scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string_view host;
  // A bracketed IPv6 host contains colons itself, so it is cut at the closing bracket and not at
  // the first colon.
  if (!rest.empty() && rest.front() == '[') {
    host = rest.substr(0, rest.find(']') + 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  if (host == "localhost" || host == "[::1]") return true;
  if (host.rfind("127.", 0) != 0) return false;
  // A name may also begin with "127.", so the rest has to be digits and points for the host to
  // count as loopback.
  return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// Reads a version as one decimal number: "1.25" gives 1.25, while "1.2.3", "1.2b", "." and an
// empty text give nothing. As a number "1.10" equals 1.1 and ranks below "1.9".
std::optional<float> CheckVersion::ParseVersion(std::string_view name) {
  // Digits with at most one decimal point, nothing else.
  int points = 0, digits = 0;
  for (char c : name) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  // The scan above also keeps out signs, exponents, "inf" and "nan", some of which from_chars
  // would accept. A lone point has no digits and stops here.
  if (digits == 0 || points > 1) return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // A value too large for a float comes back as an error, and a partly read text leaves `end`
  // short of the end.
  if (error != std::errc() || end != name.data() + name.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The stored setting and the localization table name one language differently; other names pass
// unchanged.
std::string CheckVersion::LanguageColumn(std::string_view stored) {
  if (stored == "Persian") return "Farsi";
  return std::string(stored);
}

void CheckVersion::Awake() {
  if (!instance) instance = this;
  routePending_ = true;  // the first frame starts the download
  TorvikULR = KelvraSDK::RequestHelper::CoreServerAddress;
  coreURL = TorvikULR;
  Localization& localization = Localization::Instance();
  localization.SetCurrentLanguage("");
  if (!PlayerPrefs::HasKey("Language")) PlayerPrefs::SetString("Language", "English");
  // The stored choice takes effect at every start, not only the first.
  const std::string column = LanguageColumn(PlayerPrefs::GetString("Language", "English"));
  // A stored language without a column in the table falls back to English, but the stored choice
  // itself is not changed.
  localization.SetCurrentLanguage(localization.HasLanguage(column) ? column : "English");
  googlePlay = kStoreFlavour;
  sourceChanel = "TR_O_9810_01";
}

void CheckVersion::Start() {
  try {
    eng::Screen::sleepTimeout = eng::Screen::NeverSleep;
    isGuestLogin = PlayerPrefs::GetInt("AnonymousLogin") == 1;
    isGoogleLogin = PlayerPrefs::GetInt("GoogleLogin") == 1;
    _isLogin = isGuestLogin || isGoogleLogin;
    if (CheckVersion* self = Instance()) self->CheckVersionData();
    if (AnalyticsController* analytics = AnalyticsController::_instance.get()) analytics->AnalyticsLogin();
  } catch (const std::exception& e) {
    Debug::Log(std::string("checkversion Error ") + e.what());
  }
}

// Begins a new download under a new number, which makes every answer and repeat of the previous
// one stale. The flags are reset before the coroutine starts, because without a network GetFile
// answers at once.
void CheckVersion::CheckVersionData() {
  getFileCallback = false;
  answered_ = false;
  routePending_ = true;
  StartCoroutine(GetFile(++download_));
}

// One attempt and, if no answer came within RetrySeconds, the next. Repeats keep the same number,
// so a slow answer to an earlier attempt still counts. Without a kit nothing is sent and the loop
// goes on until there is one.
Coroutine CheckVersion::GetFile(int download) {
  if (StartSceneManager* screen = StartScreen()) screen->showLoading();
  if (!Reachable()) {
    // No network on the device: the download fails as it would on the phone.
    CheckVersionResponse(download, false, std::nullopt, "no internet", -1);
    co_return;
  }
  if (KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance()) {
    // The answer can arrive after this object is gone, so the callback holds a Ref and tests it
    // first.
    Ref<CheckVersion> self(this);
    kit->GetFile<std::string>(
        VersionFileAddress(coreURL),
        [self, download](bool status, const std::optional<std::string>& response, const std::string& message,
                         int code) {
          if (self) self->CheckVersionResponse(download, status, response, message, code);
        },
        true, true, false);
  }
  co_await WaitForSecondsRealtime{RetrySeconds};
  if (download != download_) co_return;  // a newer download took over
  if (!getFileCallback) {
    Debug::Log("getFileCallback 1");
    StartCoroutine(GetFile(download));
  } else {
    Debug::Log("getFileCallback 2");
  }
}

void CheckVersion::CheckVersionResponse(int download, bool status, const std::optional<std::string>& response,
                                        const std::string& message, int code) {
  // Two attempts of one download can both be answered; the first answer wins, even a failed one,
  // and the second is dropped here. Otherwise the route could be taken twice.
  if (download != download_ || answered_) {
    Debug::Log("CheckVersionResponse: a later answer of the version download is ignored");
    return;
  }
  answered_ = true;
  getFileCallback = true;
  Debug::Log("getFileCallback ");

  // Stays empty both when the request failed and when the file does not read, so both cases take
  // the way below without a record.
  std::optional<VersionData> record;
  if (status && response) {
    std::string problem;
    record = KelvraSDK::Zipper::LoadData<VersionData>(*response, &problem);
    if (!record) Debug::LogWarning("The version record does not read: " + problem);
  }

  if (record) {
    Debug::Log("CheckVersionResponse 1");
    hasConnection = true;
    versionData = record;
    StartSceneManager* screen = StartScreen();
    // The ban is checked before the version, so a banned player sees the message and not the
    // update dialog. Outside the start scene `screen` is null and the route ends without showing
    // anything.
    if (!record->BanMessage.empty()) {
      Debug::Log("CheckVersionResponse 3");
      Debug::Log("Error :" + record->BanMessage);
      routePending_ = false;
      if (screen) {
        screen->hideLoading();
        screen->ShowErrorMessage(record->BanMessage);
      }
      return;
    }
    const std::optional<float> appVersion = ParseVersion(Application::version);
    if (!appVersion) {
      Debug::LogWarning("The app's version name \"" + Application::version +
                        "\" is not a number: no update is asked for");
    } else {
      Debug::Log("Application.version " + std::to_string(*appVersion));
    }
    // Only a higher head version stops the player: with 1.3 published, an app at 1.2 gets the
    // dialog and one at 1.3 goes on. An unreadable app version also goes on.
    if (appVersion && record->HeadVersion > *appVersion) {
      Debug::Log("CheckVersionResponse 4");
      routePending_ = false;
      if (screen) {
        screen->hideLoading();
        screen->ShowUpdateDialog();
      }
      return;
    }
    Debug::Log("CheckVersionResponse 5");
    if (CheckVersion* self = Instance()) self->AfterUpdateCheck();
    return;
  }

  Debug::Log("CheckVersionResponse 6");
  if (Reachable()) {
    // The server did not give a record although the network is there. A signed-in player
    // goes the bootstrap's way (its retry dialog); anybody else sees the connection panel,
    // whose close asks again.
    routePending_ = false;
    if (SignedIn() && InStartScene() && InitCheckVersion::instance) {
      if (StartSceneManager* screen = StartScreen()) screen->hideLoading();
      InitCheckVersion::instance->LoadMainScene();
      return;
    }
    if (StartSceneManager* screen = StartScreen()) {
      screen->hideLoading();
      screen->ShowConnectionError();
    }
    return;
  }
  Debug::Log("CheckVersionResponse 7");
  // With no network a signed-in player can still play from the local record; anybody else has none
  // to rely on and gets the connection panel.
  if (SignedIn()) {
    Debug::Log("CheckVersionResponse 8");
    hasConnection = false;
    if (CheckVersion* self = Instance()) self->InitOfflineMode();
    return;
  }
  Debug::Log("CheckVersionResponse 9");
  routePending_ = false;
  if (StartSceneManager* screen = StartScreen()) {
    screen->hideLoading();
    screen->ShowConnectionError();
  }
}

bool CheckVersion::InStartScene() const { return SceneManager::GetActiveScene().buildIndex == kStartScene; }

// Picks the route once the version is accepted. The tests run in order: profile already built, not
// an online user, signed in, and last not signed in. The signed-in way opens the menu only after a
// successful build.
void CheckVersion::AfterUpdateCheck() {
  if (StartSceneManager* screen = StartScreen()) screen->showLoading();
  Debug::Log("AfterUpdateCheck 1");
  Debug::Log("AfterUpdateCheck 4");
  Debug::Log(std::string("isDataBuid ") + (isDataBuid ? "True" : "False"));
  Debug::Log("Scene name " + SceneManager::GetActiveScene().name);
  // After a finished online build, a further call from any scene but the main menu has nothing
  // left to do.
  if (isDataBuid && SceneManager::GetActiveScene().buildIndex != kMainMenuIndex) {
    routePending_ = false;
    return;
  }
  Debug::Log("AfterUpdateCheck 5");
  // InitOfflineMode ends the pending route itself, so this branch does not clear routePending_.
  if (!IsOnlineUser) {
    Debug::Log("AfterUpdateCheck 11");
    if (CheckVersion* self = Instance()) self->InitOfflineMode();
    hasConnection = false;
    Debug::Log("Internete shoma vasl nist lotfan dobare talash koni+++++++++++++");
    return;
  }
  Debug::Log("AfterUpdateCheck 6");
  hasConnection = true;
  if (SignedIn()) {
    Debug::Log("AfterUpdateCheck 7");
    // The mark is taken and cleared at once, so it steers only the call made by the guest sign-in.
    const bool fromGuestSignIn = guestSignIn_;
    guestSignIn_ = false;
    // A fresh guest sign-in passes by the bootstrap, because BuildThen can show a failed build on
    // the screen where the button was pressed. BuildThen also serves the other scenes and a
    // missing bootstrap.
    if (!fromGuestSignIn && InStartScene() && InitCheckVersion::instance) {
      // The bootstrap's build: its retry dialog, and a sign-in the server forgot signs out.
      routePending_ = false;
      if (StartSceneManager* screen = StartScreen()) screen->hideLoading();
      InitCheckVersion::instance->LoadMainScene();
      return;
    }
    BuildThen(fromGuestSignIn);
    return;
  }
  Debug::Log("AfterUpdateCheck 8");
  routePending_ = false;
  if (Reachable()) {
    Debug::Log("AfterUpdateCheck 10");
    const bool test = InitCheckVersion::instance && InitCheckVersion::instance->test;
    // The intro comes up while the tutorial has not been shown, and in the store flavour every
    // time; `test` turns both off. With the tutorial shown, no store flavour and no test, the
    // login page opens.
    if ((!tutorialShowed && !test) || (googlePlay && !test)) {
      SceneManager::LoadScene(kIntroScene);
    } else if (StartSceneManager* screen = StartScreen()) {
      screen->HideWelcomePage();
      screen->ShowLoginPage();
      screen->hideLoading();
    }
  } else {
    Debug::Log("AfterUpdateCheck 9");
    Debug::Log("Internete shoma vasl nist lotfan dobare talash koni");
    if (StartSceneManager* screen = StartScreen()) {
      screen->hideLoading();
      screen->ShowConnectionError();
    }
  }
  Debug::Log("Ready To call Login ");
}

// Builds the profile and opens the main menu only on success. The screen is looked up when the
// answer arrives, since the scene may have changed by then.
void CheckVersion::BuildThen(bool fromGuestSignIn) {
  Ref<CheckVersion> self(this);
  Profile::Instance().Build([self, fromGuestSignIn](bool ok) {
    if (!self) return;
    self->routePending_ = false;
    StartSceneManager* screen = StartScreen();
    if (screen) screen->hideLoading();
    if (!ok) {
      Debug::Log("HaveProblem");
      // A guest who just signed in on the start screen hears why nothing happens.
      if (StartSceneManager* from = fromGuestSignIn ? SignInScreen() : nullptr)
        from->ShowErrorMessage(Localization::Instance().GetTranslation("HaveProblem", true));
      return;
    }
    Debug::Log("AfterUpdateCheck 2");
    self->InitOnlineMode();
  });
}

void CheckVersion::InitOnlineMode() {
  // From here on ConnectAsguset does nothing and AfterUpdateCheck returns early outside the main
  // menu.
  isDataBuid = true;
  hasConnection = true;
  isReady = true;
  routePending_ = false;
  // Skipped when the menu is already open, so that it is not reloaded under the player.
  if (SceneManager::GetActiveScene().name != kMainMenuScene) SceneManager::LoadScene(kMainMenuScene);
}

// Opens the main menu without the server. isDataBuid is left as it is, so going offline does not
// by itself keep a later AfterUpdateCheck from building online.
void CheckVersion::InitOfflineMode() {
  hasConnection = false;
  routePending_ = false;
  // The main menu reads the profile: the local file (or a fresh record), no server call.
  Profile::Instance().LoadOffline();
  if (StartSceneManager* screen = StartScreen()) screen->ShowWelcomePage();
  if (SceneManager::GetActiveScene().name != kMainMenuScene) SceneManager::LoadScene(kMainMenuScene);
}

// Without a kit the press has no effect. The answer goes to OnGuestLoginCallBack, which carries on
// with the route.
void CheckVersion::GuestLogin() {
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) return;
  Ref<CheckVersion> self(this);
  kit->AnonymousLogin(
      "",
      [self](bool status, const std::optional<KelvraSDK::UserModel>& user, const std::string& message, int code) {
        if (self) self->OnGuestLoginCallBack(status, user, message, code);
      },
      "", true, true, false);
}

void CheckVersion::OnGuestLoginCallBack(bool status, const std::optional<KelvraSDK::UserModel>& user,
                                        const std::string& message, int code) {
  if (!status) {
    if (StartSceneManager* screen = SignInScreen()) screen->ShowErrorMessage(message);
    return;
  }
  // Stored before AfterUpdateCheck runs, because SignedIn reads this preference there; it also
  // makes the next start count as signed in.
  PlayerPrefs::SetInt("AnonymousLogin", 1);
  isGuestLogin = true;
  guestSignIn_ = true;
  AfterUpdateCheck();
  // AfterUpdateCheck can return before it reads the mark, so it is cleared here too, or a later
  // call would pass for a guest sign-in.
  guestSignIn_ = false;
}

void CheckVersion::ConnectAsguset() {
  if (!isDataBuid) AfterUpdateCheck();
}

// The store is asked for first, since quitting ends the app.
void CheckVersion::GoForUpdate() {
  if (CheckVersion* self = Instance()) self->BazarGamepageIntent();
  Application::Quit();
}

void CheckVersion::BazarGamepageIntent() {
  // Nothing may escape from here, or GoForUpdate would not get to its quit.
  try {
    StoreIntent::Start({"ACTION_VIEW", "bazaar://details?id=" + PackageName, StorePackage});
  } catch (...) {
    // The store app may be missing; the update is then the player's to find.
  }
}

void CheckVersion::OnReferrerReceived(const std::string& referral) {
  Debug::Log("OnRefeerRecived started");
  // The channel set in Awake comes first: a referral of "abc" gives "TR_O_9810_01_abc".
  referralKey = sourceChanel + "_" + referral;
  Debug::Log("referral key " + *referralKey);
}

void CheckVersion::getLocalization(const std::string& url) {
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) return;
  Ref<CheckVersion> self(this);
  kit->GetFile<std::string>(
      url,
      [self](bool status, const std::optional<std::string>& response, const std::string& message, int code) {
        if (self) self->DownloadNewLocalization(status, response, message, code);
      },
      true, true, false);
}

// A failed request, a text that does not unpack or a failed write each end here, and the route is
// not taken up again. Only a saved table leads on to AfterUpdateCheck.
void CheckVersion::DownloadNewLocalization(bool status, const std::optional<std::string>& response,
                                           const std::string& message, int code) {
  if (!status || !response) return;
  std::string problem;
  const std::optional<std::string> text = KelvraSDK::Zipper::UnzipString(*response, &problem);
  if (!text) {
    Debug::LogWarning("The localization download does not unpack: " + problem);
    return;
  }
  // A kill while writing leaves the old table or the new one, never half of one.
  if (!AtomicFile::Write(Application::persistentDataPath() + "/localization.txt", *text, &problem)) {
    Debug::LogError("The localization table is not saved: " + problem);
    return;
  }
  if (CheckVersion* self = Instance()) self->AfterUpdateCheck();
}

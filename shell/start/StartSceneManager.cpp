/*
 * Switches the start scene's panels on and off and passes button presses on to the version route,
 * the bootstrap and the kit. Awake claims the shared instance, Start wires the buttons and
 * language marks, and OnDestroy gives the instance up. Callbacks that can outlive the screen hold
 * a Ref and test it before use. A rename runs from ChangeName through CleanNickname and the kit's
 * UpdateProfile to ChangeNickNameCallBack, with nicknamePending_ letting one request through at a
 * time.
 */
#include "shell/start/StartSceneManager.h"

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Route.h"
#include "platform/text/Localization.h"
#include "platform/tween/DOTween.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"
#include "shell/start/CheckVersion.h"
#include "shell/start/InitCheckVersion.h"

using namespace eng;

namespace {
constexpr int kIntroScene = 3;
}

// Scene references may be unset; a null one is skipped, so callers need no check of their own.
void StartSceneManager::Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

void StartSceneManager::Awake() {
  // A second copy destroys its whole object and leaves the first one registered.
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void StartSceneManager::OnDestroy() {
  // Only the registered copy clears the pointer; a duplicate being destroyed must not unregister
  // the live screen.
  if (instance.get() == this) instance = nullptr;
}

void StartSceneManager::Start() {
  CheckVersion* version = CheckVersion::Instance();
  if (SceneManager::GetActiveScene().buildIndex == kIntroScene) {
    if (version && version->googlePlay) {
      ShowLoginPage();
      Show(canvasText, false);
    } else {
      // There is no return here: the rest of Start still wires the buttons and writes the default
      // score.
      gameObject()->SetActive(false);
    }
  }
  // Written only when the key is missing, so a stored score survives later starts.
  if (!PlayerPrefs::HasKey("OfflineHighScore")) PlayerPrefs::SetInt("OfflineHighScore", 0);
  Ref<StartSceneManager> self(this);
  if (guestButton) guestButton->onClick.AddListener([self] {
      if (self) self->GuestLoginEvent();
    });
  if (messageAccept) messageAccept->onClick.AddListener([self] {
      if (self) self->showMessage();
    });
  ShowLanguageMarks();
}

void StartSceneManager::showLoading() {
  // The scene itself is the state: a cover found by name means one is already up, so repeated
  // calls do not stack covers.
  if (GameObject::Find(kCoverName)) return;
  GameObject* parent = GameObject::Find(kCoverParent);
  GameObject* cover = nullptr;
  if (PrefabRef prefab = Resources::LoadPrefab(kCoverName)) cover = Instantiate(prefab, parent ? parent->transform() : nullptr);
  // Without the prefab a bare object takes its place, so hideLoading still has something to find.
  if (!cover) {
    cover = GameObject::Create(kCoverName);
    if (parent) cover->transform()->SetParent(parent->transform(), false);
  }
  // Both showLoading and hideLoading look the cover up by this exact name, whatever the instance
  // was called before.
  cover->setName(kCoverName);
  cover->transform()->setLocalPosition({0, 6.1035f, 0});
  cover->transform()->setLocalScale({1, 1, 1});
  Route::Panel("loading");
}

void StartSceneManager::hideLoading() {
  GameObject* cover = GameObject::Find(kCoverName);
  if (!cover) return;
  // Renamed at once: a showLoading later in this frame makes a new one.
  cover->setName(std::string(kCoverName) + " (closing)");
  Destroy(cover);
}

void StartSceneManager::ShowLoginPage() {
  Show(firstLoginPage, true);
  Route::Panel("login page");
}

void StartSceneManager::ShowWelcomePage() { Show(message ? message->gameObject() : nullptr, false); }
void StartSceneManager::HideWelcomePage() { Show(message ? message->gameObject() : nullptr, false); }

void StartSceneManager::ShowErrorMessage(std::string_view text) {
  Show(MessagePage, true);
  if (message) {
    message->setText(std::string(text));
    message->gameObject()->SetActive(true);
  }
  Route::Panel("message");
  Route::Event("message: " + std::string(text));
}

void StartSceneManager::ShowConnectionError() {
  Show(connectionErrorPanel, true);
  Route::Panel("connection error");
}

void StartSceneManager::ShowUpdateDialog() {
  Show(updateDialog, true);
  Route::Dialog("update", {"Update"});
}

void StartSceneManager::GuestLoginEvent() {
  try {
    if (CheckVersion* version = CheckVersion::Instance()) version->GuestLogin();
    KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
    // Checked as soon as GuestLogin returns: if the kit is not signed in by then, the login page
    // stays open.
    if (kit && kit->isAuthenticated()) {
      Show(firstLoginPage, false);
      // The main menu needs the built profile: the bootstrap's way, not a bare scene load.
      if (InitCheckVersion::instance) InitCheckVersion::instance->LoadMainScene();
    }
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("The guest button failed: ") + e.what());
  }
}

void StartSceneManager::RegisterWithGoogleButtonEvent() {
  Show(firstLoginPage, false);
  Show(registerGooglePage, true);
  Route::Panel("game-services page");
}

void StartSceneManager::showMessage() { Show(MessagePage, false); }
void StartSceneManager::hideErrorMessage() { Show(message ? message->gameObject() : nullptr, false); }

void StartSceneManager::HideConnectionError() {
  Show(connectionErrorPanel, false);
  // Reachability is read at the moment of closing and carried into the delayed call. After
  // RecheckSeconds that reading decides between a new version download and showing the panel
  // again. The closing true argument makes the delay ignore the time scale.
  const bool reachable = Application::internetReachability != NetworkReachability::NotReachable;
  Ref<StartSceneManager> self(this);
  DOVirtual::DelayedCall(
      RecheckSeconds,
      [self, reachable] {
        if (!self) return;  // the player left the start scene
        if (reachable) {
          if (CheckVersion* version = CheckVersion::Instance()) version->CheckVersionData();
        } else {
          self->ShowConnectionError();
        }
      },
      true);
}

void StartSceneManager::OpenOnlinePanel() {
  Show(onlinePanel, true);
  Route::Panel("online");
}
void StartSceneManager::CloseOnlinePanel() { Show(onlinePanel, false); }

void StartSceneManager::SetLanguage(const std::string& language) {
  // The toggle takes two presses. The first ignores its argument and swaps the current mark for
  // both choices; the second stores the chosen language and closes the choices.
  if (!languageButton) {
    Show(englishButton1, false);
    Show(persianButton1, false);
    Show(englishButton2, true);
    Show(persianButton2, true);
    languageButton = true;
    return;
  }
  // Any other value changes no setting, but the choices below still close.
  if (language == "English" || language == "Persian") {
    PlayerPrefs::SetString("Language", language);
    // The choice shows at once, not at the next start.
    Localization& localization = Localization::Instance();
    const std::string column = CheckVersion::LanguageColumn(language);
    // A table without this column leaves the shown language alone, although the preference is
    // already stored.
    if (localization.HasLanguage(column)) localization.SetCurrentLanguage(column);
  }
  Show(englishButton2, false);
  Show(persianButton2, false);
  languageButton = false;
  ShowLanguageMarks();
}

void StartSceneManager::ShowLanguageMarks() {
  // With nothing stored the English mark shows; a stored value that is neither language hides both
  // marks.
  const std::string stored = PlayerPrefs::GetString("Language", "English");
  Show(englishButton1, stored == "English");
  Show(persianButton1, stored == "Persian");
}

void StartSceneManager::CloseGame(bool close) {
  if (close) Application::Quit();
  else Show(closePanel, false);
}

// Works in two passes over UTF-8: the first drops control characters and stray bytes, the second
// cuts by characters after the outer spaces are trimmed.
std::optional<std::string> StartSceneManager::CleanNickname(std::string_view raw) {
  std::string kept;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < raw.size();) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes are taken. A
    // continuation byte met on its own counts as one and is dropped below.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // Keeps the slice inside the input; a lead byte standing last shrinks to length 1 and is
    // dropped as stray.
    if (i + length > raw.size()) length = raw.size() - i;
    const std::string_view ch = raw.substr(i, length);
    i += length;
    // Covers the ASCII controls and DEL, then U+0080 to U+009F, which UTF-8 writes as 0xC2
    // followed by 0x80 to 0x9F.
    const bool control = (length == 1 && (c < 0x20 || c == 0x7F)) ||
                         (length == 2 && c == 0xC2 && static_cast<unsigned char>(ch[1]) < 0xA0) ||
                         (length == 1 && c >= 0x80);  // a stray byte of a broken sequence
    if (control) continue;
    kept += ch;
    ++characters;
  }
  const std::size_t first = kept.find_first_not_of(' ');
  // Empty input and input of only spaces or controls both end here.
  if (first == std::string::npos) return std::nullopt;
  kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
  // Cut by characters, never inside one.
  std::string cut;
  characters = 0;
  // The limit counts characters, not bytes: 70 two-byte letters are cut to 64 letters, which is
  // 128 bytes.
  for (std::size_t i = 0; i < kept.size() && characters < kMaxNicknameCharacters; ++characters) {
    const unsigned char c = static_cast<unsigned char>(kept[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    cut += kept.substr(i, length);
    i += length;
  }
  // The cut can expose a new trailing space: 63 letters, a space and another letter become 63
  // letters. The text starts with a non-space, so a last position is always found.
  const std::size_t last = cut.find_last_not_of(' ');
  return cut.substr(0, last + 1);
}

void StartSceneManager::ChangeNamePanel() {
  Show(changeNamePanel, true);
  Route::Panel("change name");
}

void StartSceneManager::ChangeName() {
  Show(changeNamePanel, false);
  // A press during a pending rename closes the panel and sends nothing.
  if (nicknamePending_) return;
  Profile& profile = Profile::Instance();
  const std::string problem = Localization::Instance().GetTranslation("HaveProblem", true);
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!profile.Offline || !kit) {
    ShowErrorMessage(problem);  // nobody to rename yet
    return;
  }
  UserDataInit* data = UserDataInit::instance.get();
  // The live counter wins; the saved one is used only when no UserDataInit exists.
  const int counter = data ? data->nickNameCounter : profile.Offline->NickNameCounter->LocalValue;
  // Counts 0, 1 and 2 pass. At 3 the profile is saved, but no name is sent and no message appears.
  if (counter >= kMaxNicknameChanges) {
    profile.UpdateAndSaveOffline();
    return;
  }
  const std::optional<std::string> name = CleanNickname(changeNameField ? changeNameField->text() : "");
  if (!name) {
    ShowErrorMessage(problem);
    return;
  }
  // Set before the request, so a callback that runs inside the call can still clear it.
  nicknamePending_ = true;
  Ref<StartSceneManager> self(this);
  // Empty password fields: only the nickname changes.
  kit->UpdateProfile(*name, "", "",
                     [self, name = *name](bool status, const std::optional<KelvraSDK::UserModel>& user,
                                          const std::string& message, int code) {
                       if (self) self->ChangeNickNameCallBack(name, status, user, message, code);
                     });
}

void StartSceneManager::ChangeNickNameCallBack(const std::string& name, bool status,
                                               const std::optional<KelvraSDK::UserModel>& user,
                                               const std::string& message, int code) {
  // Cleared before any early return, so a failed rename can be tried again.
  nicknamePending_ = false;
  Profile& profile = Profile::Instance();
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  // The user record is taken from the kit even on failure; on success the new name is written over
  // it below.
  if (kit) profile.User = kit->getLocalProfileData();
  if (!status || !profile.Offline) {
    ShowErrorMessage(Localization::Instance().GetTranslation("HaveProblem", true));
    return;
  }
  UserDataInit::playerNickName = name;
  profile.Offline->PlayerNickName->LocalValue = name;
  if (profile.User) profile.User->Nickname = name;
  UserDataInit* data = UserDataInit::instance.get();
  // Both counters get the same number, so ChangeName reads one value from either source. A count
  // of 2 becomes 3 here, and the next attempt stops at the limit.
  const int counter = (data ? data->nickNameCounter : profile.Offline->NickNameCounter->LocalValue) + 1;
  if (data) data->nickNameCounter = counter;
  profile.Offline->NickNameCounter->LocalValue = counter;
  // Saved last, so the name and the count are stored together.
  profile.UpdateAndSaveOffline();
}

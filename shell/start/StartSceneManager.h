#pragma once
// The start scene's screen: the loading cover ("LoadingAlpha" under "LoginRegisterCanvas"),
// the first login page with the guest button, the message page, the connection error panel
// with its delayed re-check, the update dialog, the close panel, the language toggle, and the
// online panel with the way to the nickname change panel. A copy sits in the intro scene,
// where it acts only in the store flavour (its login page). The
// version route drives it through Instance(); its buttons call back into the route. Each page
// prints its route line when it comes into view. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "backend/records/UserModel.h"

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"

class StartSceneManager : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<StartSceneManager> instance;
  // The live screen, or null.
  static StartSceneManager* Instance() { return instance.get(); }

  static constexpr const char* kCoverName = "LoadingAlpha";
  static constexpr const char* kCoverParent = "LoginRegisterCanvas";
  // Seconds the connection panel waits after its close before it checks again.
  static inline float RecheckSeconds = 2;
  // The longest nickname the server keeps, in characters.
  static constexpr std::size_t kMaxNicknameCharacters = 64;
  // Nickname changes a player may make here.
  static constexpr int kMaxNicknameChanges = 3;

  eng::Button* guestButton = nullptr;
  eng::Button* messageAccept = nullptr;
  eng::Button* registerWithGoogleButton = nullptr;
  eng::GameObject* registerGooglePage = nullptr;
  eng::GameObject* MessagePage = nullptr;
  eng::GameObject* firstLoginPage = nullptr;
  eng::GameObject* connectionErrorPanel = nullptr;
  eng::Text* message = nullptr;
  eng::GameObject* onlinePanel = nullptr;
  eng::GameObject* changeNamePanel = nullptr;
  eng::InputField* changeNameField = nullptr;
  bool languageButton = false;
  eng::GameObject* englishButton1 = nullptr;
  eng::GameObject* persianButton1 = nullptr;
  eng::GameObject* englishButton2 = nullptr;
  eng::GameObject* persianButton2 = nullptr;
  eng::GameObject* closePanel = nullptr;
  eng::GameObject* updateDialog = nullptr;
  eng::GameObject* canvasText = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void showLoading();
  void hideLoading();
  void ShowLoginPage();
  void ShowWelcomePage();
  void HideWelcomePage();
  void ShowErrorMessage(std::string_view text);
  void ShowConnectionError();
  void ShowUpdateDialog();

  void GuestLoginEvent();
  void RegisterWithGoogleButtonEvent();
  void showMessage();
  void hideErrorMessage();
  void HideConnectionError();
  void OpenOnlinePanel();
  void CloseOnlinePanel();
  void SetLanguage(const std::string& language);
  void ChangeNamePanel();
  // Sends the typed name; the name and the change count are kept only once the server took it.
  void ChangeName();
  void ChangeNickNameCallBack(const std::string& name, bool status,
                              const std::optional<KelvraSDK::UserModel>& user, const std::string& message,
                              int code);
  bool nicknamePending() const { return nicknamePending_; }

  // Trimmed, control characters dropped, cut to kMaxNicknameCharacters; none when blank.
  static std::optional<std::string> CleanNickname(std::string_view raw);
  void CloseGame(bool close);

 private:
  bool nicknamePending_ = false;
  static void Show(eng::GameObject* go, bool on);
  void ShowLanguageMarks();
};

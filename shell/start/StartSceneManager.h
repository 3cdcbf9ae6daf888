#pragma once
// The start scene's screen: the loading cover ("LoadingAlpha" under "LoginRegisterCanvas"),
// the first login page with the guest button, the message page, the connection error panel
// with its delayed re-check, the update dialog, the close panel and the language toggle. The
// version route drives it through Instance(); its buttons call back into the route. Each page
// prints its route line when it comes into view. Main thread only.
#include <string>
#include <string_view>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Button.h"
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

  eng::Button* guestButton = nullptr;
  eng::Button* messageAccept = nullptr;
  eng::Button* registerWithGoogleButton = nullptr;
  eng::GameObject* registerGooglePage = nullptr;
  eng::GameObject* MessagePage = nullptr;
  eng::GameObject* firstLoginPage = nullptr;
  eng::GameObject* connectionErrorPanel = nullptr;
  eng::Text* message = nullptr;
  eng::GameObject* onlinePanel = nullptr;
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
  void CloseGame(bool close);

 private:
  static void Show(eng::GameObject* go, bool on);
  void ShowLanguageMarks();
};

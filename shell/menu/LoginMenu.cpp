/*
 * Signs the player in as a guest or through the game services, then hands over to the main scene.
 * Both ways set pending_ and show the loading overlay before their asynchronous call, and clear
 * pending_ once the outcome is known. The guest way is one backend call. The Google way goes from
 * GoogleLogin to AuthenticateCallback, which passes the identity to the backend, and ends in
 * GoogleLogInCallback. A failure on either way reaches Failed, which gets the method to run again
 * as a member pointer.
 */
#include "shell/menu/LoginMenu.h"

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/GameServices.h"
#include "shell/menu/DialogMenu.h"
#include "shell/menu/LoadingMenu.h"
#include "shell/start/InitCheckVersion.h"

using namespace eng;
using KelvraSDK::KelvraKit;
using KelvraSDK::UserModel;

namespace MenuSystem::Menu {

namespace {

void HideOverlay() {
  // Hide is called only on an open overlay, so the failure paths can come here whatever state it
  // is in.
  if (Menu<LoadingMenu>::isOpen) SimpleMenu<LoadingMenu>::Hide();
}

void HandOver() {
  if (InitCheckVersion* boot = KelvraSDK::Singleton<InitCheckVersion>::Instance())
    boot->LoadMainScene();
  else
    Debug::LogError("LoginMenu: no start-up bootstrap to hand over to");
}

}  // namespace

void LoginMenu::GuestLogin() {
  if (pending_) return;
  KelvraKit* kit = KelvraKit::Instance();
  if (!kit) {
    Debug::LogError("LoginMenu: no backend kit");
    return;
  }
  pending_ = true;
  SimpleMenu<LoadingMenu>::Show();
  // The callback tests this reference before use, so an answer that finds the menu gone is
  // dropped.
  Ref<LoginMenu> self(this);
  kit->AnonymousLogin(
      "",
      [self](bool status, const std::optional<UserModel>& user, const std::string& message, int code) {
        if (self) self->OnGuestLoginCallBack(status, user, message, code);
      },
      "", true, true, false);
}

void LoginMenu::OnGuestLoginCallBack(bool status, const std::optional<UserModel>&, const std::string&, int code) {
  Debug::Log(std::to_string(code));
  // Cleared before Failed, because Retry calls GuestLogin again and its guard would otherwise
  // return at once.
  pending_ = false;
  if (status) {
    PlayerPrefs::SetInt("AnonymousLogin", 1);
    PlayerPrefs::Save();
    // The overlay stays until the scene changes or the profile build fails.
    HandOver();
    return;
  }
  HideOverlay();
  Failed(&LoginMenu::GuestLogin);
}

void LoginMenu::GoogleLogin() {
  if (pending_) return;
  pending_ = true;
  SimpleMenu<LoadingMenu>::Show();
  GameServices& services = GameServices::Current();
  InitCheckVersion* boot = InitCheckVersion::instance.get();
  services.SetDebugLogEnabled(boot && boot->test);
  services.InitializeInstance(
      GameServicesConfiguration::Builder().AddOauthScope("profile").RequestEmail().RequestIdToken().Build());
  services.Activate();
  // An identity that is already signed in skips Authenticate: the callback is called directly, and
  // pending_ stays true until the backend answers.
  if (services.IsAuthenticated()) {
    AuthenticateCallback(true, "");
    return;
  }
  Ref<LoginMenu> self(this);
  services.Authenticate([self](bool success, const std::string& error) {
    if (self) self->AuthenticateCallback(success, error);
  });
}

void LoginMenu::AuthenticateCallback(bool success, const std::string& error) {
  Debug::Log(std::string(success ? "True" : "False") + "," + error);
  if (!success) {
    TryToRetryGoogleLogin();
    Debug::LogError(error);
    return;
  }
  GameServices& services = GameServices::Current();
  const std::string email = services.GetUserEmail();
  // LoginWithGoogle is given the e-mail, so a successful authentication without one counts as a
  // failure and leads to the retry dialog.
  if (email.empty()) {
    Debug::LogError("The game-services account gave no e-mail");
    TryToRetryGoogleLogin();
    return;
  }
  KelvraKit* kit = KelvraKit::Instance();
  if (!kit) {
    Debug::LogError("LoginMenu: no backend kit");
    TryToRetryGoogleLogin();
    return;
  }
  Ref<LoginMenu> self(this);
  kit->LoginWithGoogle(
      email, services.GetIdToken(), services.GetUserDisplayName(),
      [self](bool status, const std::optional<UserModel>& user, const std::string& message, int code) {
        if (self) self->GoogleLogInCallback(status, user, message, code);
      },
      true, true, false);
}

void LoginMenu::GoogleLogInCallback(bool status, const std::optional<UserModel>&, const std::string& message, int) {
  if (status) {
    pending_ = false;
    HideOverlay();
    PlayerPrefs::SetInt("GoogleLogin", 1);
    PlayerPrefs::Save();
    HandOver();
    return;
  }
  Debug::LogError(message);
  TryToRetryGoogleLogin();
}

// The common end of the Google failures. pending_ must be false before the dialog appears, or its
// Retry would do nothing.
void LoginMenu::TryToRetryGoogleLogin() {
  pending_ = false;
  HideOverlay();
  Failed(&LoginMenu::GoogleLogin);
}

void LoginMenu::Failed(void (LoginMenu::*again)()) {
  MenuManager* manager = MenuManager::Instance();
  // Without a menu manager no dialog appears, but the callers have already cleared pending_ and
  // hidden the overlay, so the menu takes presses again.
  if (!manager) return;
  Ref<LoginMenu> self(this);
  manager->DialogMenu->SetData({"HaveProblem", "Retry", "Cancel"},
                               {[self, again] {
                                  SimpleMenu<DialogMenu>::Hide();
                                  if (self) ((*self).*again)();
                                },
                                [] {
                                  SimpleMenu<DialogMenu>::Hide();
                                  SimpleMenu<LoginMenu>::Show();
                                }});
}

}  // namespace MenuSystem::Menu

#pragma once
// The sign-in menu of the start scene: a guest sign-in by device, and a sign-in with the
// phone's game-services identity (its e-mail, ID token and display name go to the backend).
// On success it records the way used ("AnonymousLogin" or "GoogleLogin" = 1) and hands over to
// the bootstrap's LoadMainScene; on failure it offers a retry dialog. The busy overlay covers
// the menu while a sign-in is pending, and a second press meanwhile does nothing. The
// game-services debug log is on only in developer mode, and no token is ever logged.
// Main thread only.
#include <optional>
#include <string>

#include "backend/records/UserModel.h"
#include "uikit/menus/SimpleMenu.h"

namespace MenuSystem::Menu {

class LoginMenu : public SimpleMenu<LoginMenu> {
 public:
  void GuestLogin();
  void GoogleLogin();

  void OnGuestLoginCallBack(bool status, const std::optional<KelvraSDK::UserModel>& response,
                            const std::string& message, int code);
  void AuthenticateCallback(bool success, const std::string& error);
  void GoogleLogInCallback(bool status, const std::optional<KelvraSDK::UserModel>& response,
                           const std::string& message, int code);
  void TryToRetryGoogleLogin();

  // The back key does nothing here.
  void OnBackPressed() override {}

  bool signingIn() const { return pending_; }

 protected:
  // A menu that goes with its scene is no longer open.
  void OnDestroy() override {
    SimpleMenu<LoginMenu>::OnDestroy();
    isOpen = false;
  }

 private:
  void Failed(void (LoginMenu::*again)());

  bool pending_ = false;
};

}  // namespace MenuSystem::Menu

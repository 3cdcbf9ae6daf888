#include "shell/start/InitCheckVersion.h"

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "shell/menu/DialogMenu.h"
#include "shell/menu/LoadingMenu.h"
#include "shell/menu/LoginMenu.h"
#include "shell/profile/Profile.h"
#include "shell/start/CheckVersion.h"

using namespace eng;
using namespace MenuSystem::Menu;

void InitCheckVersion::Awake() {
  if (!instance) instance = this;
  if (GameObject::Find(kServicesName)) return;
  madeServices_ = true;
  if (!DontDestroyObj) {
    Debug::LogError("InitCheckVersion: no template for the persistent services object");
    return;
  }
  if (GameObject* services = Instantiate(DontDestroyObj)) DontDestroyOnLoad(services);
}

void InitCheckVersion::Start() {
  Debug::setLogEnabled(test);
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (kit && kit->isAuthenticated()) {
    // On the process's first start the version check takes a signed-in player on (or stops
    // on a ban, an update, no internet); later start-scene loads route here.
    CheckVersion* version = CheckVersion::Instance();
    if (!version || (!madeServices_ && !version->routePending())) LoadMainScene();
  } else {
    SimpleMenu<LoginMenu>::Show();
  }
}

void InitCheckVersion::LoadMainScene() {
  Profile& profile = Profile::Instance();
  if (profile.building()) return;  // a Retry pressed while the build runs
  Ref<InitCheckVersion> self(this);
  profile.Build([self](bool ok) {
    if (ok) {
      if (SceneManager::GetActiveScene().name != kMainMenuScene) SceneManager::LoadScene(kMainMenuScene);
      return;
    }
    if (Menu<LoadingMenu>::isOpen) SimpleMenu<LoadingMenu>::Hide();
    if (Profile::Instance().signInRefused()) {
      // The server does not know the stored sign-in (a new database, another server):
      // retrying cannot help, signing in again does.
      if (auto* kit = KelvraSDK::KelvraKit::Instance()) kit->LogOut();
      if (Menu<DialogMenu>::isOpen) SimpleMenu<DialogMenu>::Hide();
      SimpleMenu<LoginMenu>::Show();
      return;
    }
    MenuManager* manager = MenuManager::Instance();
    if (!manager) return;
    manager->DialogMenu->SetData({"HaveProblem", "Retry", "Cancel"}, {[self] {
                                   if (self) self->LoadMainScene();
                                 },
                                 nullptr});
  });
}

void InitCheckVersion::Update() {
  // The menu stack may close the dialog on this same key-down, before or after this runs: a
  // dialog open now or closed in this frame means the press was the dialog's.
  const bool dialogOpen = Menu<DialogMenu>::isOpen;
  if (Input::GetKeyDown(KeyCode::Escape))
    dialogOpenAtKeyDown_ = dialogOpen || DialogMenu::closedFrame == Time::frameCount();
  if (Input::GetKeyUp(KeyCode::Escape) && !dialogOpenAtKeyDown_ && !dialogOpen) {
    if (MenuManager* manager = MenuManager::Instance()) {
      Ref<InitCheckVersion> self(this);
      manager->DialogMenu->SetData({"Exit", "Yes", "No"}, {[self] {
                                     if (self) self->CloseGame();
                                   },
                                   nullptr});
    }
  }
}

void InitCheckVersion::CloseGame() { Application::Quit(); }

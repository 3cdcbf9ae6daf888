/*
 * Gets an online race going with nobody at the menus. SignIn comes first and blocks, stepping the
 * engine itself until a guest account and a profile are in place. Attach then registers Step as an
 * engine pump, so the rest happens while the engine runs. Step looks up the room controller and
 * the panel afresh, so a reloaded scene needs no new Attach: before the cars spawn it presses the
 * panel's buttons, and once the race has started it logs the remote cars. The pump captures this
 * object, so it must be removed before the object dies; the destructor does that.
 */
#include "online/lobby/HeadlessOnline.h"

#include <chrono>
#include <memory>
#include <cstdio>
#include <thread>

#include "backend/kit/KelvraKit.h"
#include "online/lobby/OnlinePanelManager.h"
#include "online/room/ServerHandler.h"
#include "platform/ui/canvas/Button.h"
#include "platform/engine/Route.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeClient.h"
#include "scenes/StartScene.h"
#include "shell/MainMenuController.h"
#include "shell/UserDataInit.h"
#include "shell/start/CheckVersion.h"
#include "shell/profile/Profile.h"

using namespace eng;

bool HeadlessOnline::SignIn(Engine& engine, const std::string& nickname, double seconds, std::string& error) {
  if (nickname.empty() || nickname.size() > kMaxNickname) {
    error = "the nickname must be 1 to " + std::to_string(kMaxNickname) + " characters";
    return false;
  }
  PrefabRef services = engine.FindPrefab(scenes::kServicesTemplate);
  if (!services) {
    error = "the persistent services are not registered";
    return false;
  }
  if (!KelvraSDK::KelvraKit::Instance()) {
    GameObject* made = Instantiate(services);
    DontDestroyOnLoad(made);
  }
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) {
    error = "no backend kit";
    return false;
  }
  // This start skips the start scene: its version answer must not route to the main menu.
  if (CheckVersion* start = CheckVersion::Instance()) start->isDataBuid = true;
  bool done = false, ok = false;
  std::string message;
  kit->AnonymousLogin(nickname, [&](bool status, const std::optional<KelvraSDK::UserModel>& user, const std::string& m, int) {
    done = true;
    ok = status && user.has_value();
    message = m;
    if (ok) Profile::Instance().User = user;
  }, "");
  // One deadline covers both waits: with 10 seconds and a sign-in answered after 7, the profile
  // build has 3 left.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done && std::chrono::steady_clock::now() < until) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!ok) {
    error = done ? "the guest sign-in failed: " + message : "the backend did not answer the guest sign-in";
    return false;
  }
  // The profile the race's statistics go to, built from the account as the menus would.
  auto built = std::make_shared<bool>(false);  // the answer may come after this returns
  Profile::Instance().Build([built](bool) { *built = true; });
  while (!*built && std::chrono::steady_clock::now() < until) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A build that ran out of time is no error: if it left no offline record, LoadOffline is called
  // and the sign-in still succeeds.
  if (!Profile::Instance().Offline) Profile::Instance().LoadOffline();
  UserDataInit::playerNickName = nickname;
  MainMenuController::isOnline = true;
  return true;
}

void HeadlessOnline::Attach(Engine& engine, std::function<void(const std::string&)> tap) {
  engine_ = &engine;
  tap_ = std::move(tap);
  pump_ = engine.AddPump([this] { Step(); });
}

void HeadlessOnline::Detach() {
  // The handle goes back to -1 afterwards, so a second Detach, or the destructor after one, does
  // nothing. The engine must still be alive at the first.
  if (engine_ && pump_ >= 0) engine_->RemovePump(pump_);
  pump_ = -1;
  engine_ = nullptr;
}

void HeadlessOnline::Step() {
  ServerHandler* room = ServerHandler::instance.get();
  if (!room || !room->multiplayer) return;
  RealtimeClient& client = RealtimeClient::Default();
  // The lobby phase: the run tab, then the run button, once the client is in the lobby.
  OnlinePanelManager* panel = OnlinePanelManager::instance.get();
  if (panel && client.state() == ClientState::JoinedLobby && !room->spawned && Time::unscaledTime() >= nextTap_) {
    const char* button = nullptr;
    // The run tab comes first because the run button sits behind it. Once the run button has
    // hidden firstRun, neither case holds and the tapping stops.
    if (!panel->runPanel || !panel->runPanel->activeInHierarchy()) button = "RunTab";
    else if (panel->firstRun && panel->firstRun->activeInHierarchy()) button = "Run";
    if (button) {
      // Set before the tap, so a button that is not found is also retried only after the half
      // second.
      nextTap_ = Time::unscaledTime() + kTapEverySeconds;
      if (tap_) tap_(button);
      else if (GameObject* go = GameObject::Find(button))
        if (auto* b = go->GetComponent<Button>()) b->Press();
    }
  }
  // nextCars_ starts at 0, so the first line comes with the race's first step and later ones 5
  // seconds apart.
  if (!room->gameStarted || Time::unscaledTime() < nextCars_) return;
  nextCars_ = Time::unscaledTime() + kCarsEverySeconds;
  line_ = "online: cars";
  char z[32];
  for (auto& [id, car] : room->playersArray) {
    if (!car || id == room->localId()) continue;
    std::snprintf(z, sizeof z, " z=%.1f", car->transform()->position().z);
    line_ += " ";
    line_ += room->nameOf(id);
    line_ += z;
  }
  Route::Event(line_);
}

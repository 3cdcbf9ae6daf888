/*
 * Runs the online panel: the tabs, a connection check about once a second, the run and cancel
 * buttons and the nickname change. Start launches the watch coroutine, which calls
 * checkSpeedAndConnect until the race starts; lastStatus remembers what was last found, so a
 * standing fault is told from a new one. Some recoveries and a run press without a connection end
 * in restart, which reloads the scene rather than repairing the panel in place. A successful run
 * press hands over to the room controller and sets runCliked, which from then on keeps the profile
 * panel closed.
 */
#include "online/lobby/OnlinePanelManager.h"

#include "shell/leaderboard/LeaderboardTabSeam.h"

#include <cmath>

#include "backend/kit/KelvraKit.h"
#include "online/lobby/OnlineMenu.h"
#include "online/lobby/PhotonConnectionCtrl.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/Application.h"
#include "platform/engine/Route.h"
#include "platform/net/RealtimeClient.h"
#include "platform/services/Toast.h"
#include "platform/text/PersianShaper.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"
#include "run/hud/showLevel.h"
#include "shell/PrefsManager.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"
#include "shell/start/StartSceneManager.h"

using namespace eng;

Ref<OnlinePanelManager> OnlinePanelManager::instance;

namespace {

constexpr float kWatchSeconds = 1;
constexpr float kCacheRefreshSeconds = 2;

std::string Shaped(const std::string& text) { return PersianShaper::ShapeMultiLine(text, DigitMode::Keep); }

bool Reachable() { return Application::internetReachability != NetworkReachability::NotReachable; }

// Without a cache the score is 0, which getLevel turns into level 1.
int CachedTotalScore() {
  const UserDataInit* cache = UserDataInit::instance.get();
  return cache ? cache->onlineTotalScore : 0;
}

// The cast keeps to_string from printing decimals: 3 instead of 3.000000.
std::string LevelText(float level) { return std::to_string(static_cast<int>(level)); }

}  // namespace

void OnlinePanelManager::Awake() {
  // Starting from "connected" makes a missing connection at the first check count as a change, so
  // its notice is shown.
  lastStatus = "connected";
  // A later copy returns before it touches the hooks below, so they keep serving the first panel.
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  // The leaderboard tab asks the panel through these (the result page's board button, and the
  // countdown's reload while the board is the tab in view).
  LeaderboardTabSeam::openLeaderboardTab = [] {
    if (instance) instance->OnClickTabs("leaderboard");
  };
  LeaderboardTabSeam::leaderboardTabOpen = [] { return instance && instance->tabType == tabName::Leaderboard; };
}

void OnlinePanelManager::OnDestroy() {
  // A duplicate that destroys itself also comes through here; it must leave the first panel's
  // instance and hooks alone.
  if (instance.get() != this) return;
  instance.reset();
  LeaderboardTabSeam::openLeaderboardTab = nullptr;
  LeaderboardTabSeam::leaderboardTabOpen = nullptr;
}

void OnlinePanelManager::Start() {
  ServerHandler* room = ServerHandler::instance.get();
  // A solo scene returns before the coroutine starts, so the watch never runs there.
  if (!room || !room->multiplayer) {
    gameObject()->SetActive(false);
    return;
  }
  watching_ = true;
  StartCoroutine(watch());
}

// The first check waits a second after Start. The flag is tested again right after the check
// because the check itself may clear it; the coroutine then ends for good, as only Start launches
// it.
Coroutine OnlinePanelManager::watch() {
  co_await WaitForSeconds{kWatchSeconds};
  while (watching_) {
    checkSpeedAndConnect();
    if (!watching_) break;
    co_await WaitForSeconds{kWatchSeconds};
  }
}

void OnlinePanelManager::FixedUpdate() {
  const float now = Time::time();
  // Physics steps come far more often than the timer changes, so the label is looked at only after
  // more than a second of game time. The mark moves on before the checks below, so a missing label
  // or room also waits for the next turn.
  if (now - timerManitor <= 1) return;
  timerManitor = now;
  if (!timerText || !ServerHandler::instance) return;
  const std::string shown = std::to_string(ServerHandler::instance->timerQuantity);
  // An unchanged value stops here, which also keeps the route log to one line per change.
  if (shown == timerText->text()) return;
  timerText->setText(shown);
  // The timer counts while the player waits for a room (the run tab after the run button).
  if (opponents && opponents->activeInHierarchy()) Route::Event("online: timer " + shown);
}

// ---- tabs ------------------------------------------------------------------------------------

void OnlinePanelManager::selectTab(GameObject* titleDark, GameObject* back) {
  // The chosen tab loses its dark title and has its button's Image disabled, while the other two
  // get theirs back. The button objects themselves stay active.
  for (GameObject* dark : {profileTitleDark.get(), runTitleDark.get(), leaderboardTitleDark.get()})
    if (dark) dark->SetActive(dark != titleDark);
  for (GameObject* b : {profileButtonBack.get(), runButtonBack.get(), leaderboardButtonBack.get()})
    if (b)
      if (auto* image = b->GetComponent<Image>()) image->setEnabled(b != back);
}

// Switches to the named tab if its conditions hold; an unknown name does nothing. tabType follows
// the click even when the panel did not change, for instance on "profile" after the run button was
// pressed.
void OnlinePanelManager::OnClickTabs(const std::string& tab) {
  if (tab.empty()) return;
  if (tab == "profile") {
    if (!runCliked) {
      if (changeNamePanel) changeNamePanel->SetActive(false);
      selectTab(profileTitleDark.get(), profileButtonBack.get());
      CheckPanels("profile");
    }
    tabType = tabName::Profile;
  } else if (tab == "run") {
    RealtimeClient& client = RealtimeClient::Default();
    // A ping of 0 counts as no usable connection, as it does in checkSpeedAndConnect; the panel in
    // view then stays.
    if (client.GetPing() != 0 && Reachable()) {
      PhotonConnectionCtrl::IsConnect = false;
      // Brings back what Wifi_Load switched off when it put up a notice.
      for (auto& go : Object_TrunOff_WhenDisconnect)
        if (go) go->SetActive(true);
      selectTab(runTitleDark.get(), runButtonBack.get());
      CheckPanels("run");
      // Comes last so that these three end hidden even if one of them is in the list switched on
      // above.
      for (GameObject* go : {Wifi.get(), Loading_connect.get(), changeNamePanel.get()})
        if (go) go->SetActive(false);
    }
    tabType = tabName::Run;
  } else if (tab == "leaderboard") {
    selectTab(leaderboardTitleDark.get(), leaderboardButtonBack.get());
    CheckPanels("leaderboard");
    if (changeNamePanel) changeNamePanel->SetActive(false);
    // With fromResultBtn set the tab still opens, but the current event's board is not requested
    // from here.
    if (leaderboard && !LeaderBoardRoot::fromResultBtn)
      leaderboard->GetLeaderboard(ChangeLeaderboard::LeaderboardType::currentEvent);
    tabType = tabName::Leaderboard;
  }
}

void OnlinePanelManager::CheckPanels(const std::string& tab) {
  auto show = [&](GameObject* on) {
    // One pass hides the others and shows the target, so two panels are never left on together. If
    // the target is null, the panels that exist are all hidden.
    for (GameObject* p : {profilePanel.get(), runPanel.get(), leaderboardPanel.get()})
      if (p) p->SetActive(p == on);
  };
  if (tab == "profile") {
    // Repeats the test in OnClickTabs because this method is public and can be called directly.
    if (runCliked) return;
    show(profilePanel.get());
    if (levelSlider)
      if (auto* bar = levelSlider->GetComponent<showLevel>()) bar->SetLevel();
    setLabel(GameObject::Find("ValueResult"), LevelText(getLevel(CachedTotalScore())));
    Route::Panel("online profile");
  } else if (tab == "run") {
    show(runPanel.get());
    Route::Panel("online run");
  } else if (tab == "leaderboard") {
    show(leaderboardPanel.get());
    Route::Panel("online leaderboard");
  }
}

// Level n from 2 up starts at a score of 4375 + (50n - 75)², that is 5000, 10000, 20000. For 10000
// the root of 5625 is 75, and (75 + 75) / 50 gives 3. The early return gives level 1 below 5000
// and also keeps the root's argument positive.
float OnlinePanelManager::getLevel(int score) {
  if (score < 5000) return 1;
  const float root = std::sqrt(static_cast<float>(score - 4375));
  return std::floor((root + 75.0f) / 50.0f);
}

// ---- connection watch ------------------------------------------------------------------------

void OnlinePanelManager::checkSpeedAndConnect() {
  RealtimeClient& client = RealtimeClient::Default();
  // An attempt under way is left to finish. Judged now it would look like a lost connection, and
  // the code at the end would ask for another reconnect on top of it.
  if (client.state() == ClientState::ConnectingToMaster) return;
  ServerHandler* room = ServerHandler::instance.get();
  // Without a room, in a solo scene or once the race has started there is nothing left to watch;
  // clearing the flag ends the coroutine.
  if (!room || room->gameStarted || !room->multiplayer) {
    watching_ = false;
    return;
  }
  if (Reachable() && client.IsConnected()) {
    if (lastStatus == "Disconnect") {
      lastStatus = "connected";
      // A connection that came back while in a room leads to a full reload; outside a room it is
      // enough to take the notice down and show the hidden objects again.
      if (client.InRoom()) {
        restart();
        return;
      }
      if (Wifi) Wifi->SetActive(false);
      for (auto& go : Object_TrunOff_WhenDisconnect)
        if (go) go->SetActive(true);
    } else if (client.GetPing() != 0) {
      // minPing is the highest ping still accepted. At 1500, a ping of 1600 puts up the slow
      // notice once, since lastStatus blocks a repeat, and a later check that reads 1500 or less
      // reloads the scene.
      if (client.GetPing() > minPing && lastStatus != "speedLow") {
        lastStatus = "speedLow";
        if (Loading_connect) Loading_connect->SetActive(false);
        Wifi_Load(2);
      }
      if (client.GetPing() <= minPing && lastStatus == "speedLow") restart();
    } else {
      lastStatus = "Zero";
      if (Loading_connect) Loading_connect->SetActive(false);
      Wifi_Load(2);
    }
    return;
  }
  Debug::Log("internetReachability " + std::to_string(static_cast<int>(Application::internetReachability)));
  Debug::Log(std::string("NotReachable ") + (Reachable() ? "False" : "True"));
  Debug::Log(std::string("connected ") + (client.IsConnected() ? "True" : "False"));
  // The check repeats while the connection is down, so only the first one puts up the notice and
  // writes its route line.
  if (lastStatus != "Disconnect") {
    Wifi_Load(1);
    lastStatus = "Disconnect";
  }
  // Tried again on later checks for as long as the device has a network and the client is neither
  // connected nor connecting to the master.
  if (Reachable()) {
    lastStatus = "Disconnect";
    client.ReconnectToMaster();
  }
}

// Kind 1 is the lost connection, kind 2 the slow one. Without a Wifi object it returns at once, so
// the listed objects are not hidden with no notice in their place.
void OnlinePanelManager::Wifi_Load(int kind) {
  if (!Wifi) return;
  Wifi->SetActive(true);
  Transform* t = Wifi->transform();
  GameObject* lost = nullptr;
  GameObject* slow = nullptr;
  // The notices are looked up by child name, so renaming "connection lost" or "connection slow" in
  // the scene stops that notice from showing.
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (child->name() == "connection lost") lost = child;
    if (child->name() == "connection slow") slow = child;
  }
  // Both go off first, so a change from slow to lost does not leave two notices on top of each
  // other.
  if (lost) lost->SetActive(false);
  if (slow) slow->SetActive(false);
  for (auto& go : Object_TrunOff_WhenDisconnect)
    if (go) go->SetActive(false);
  if (kind == 2 && slow) slow->SetActive(true);
  if (kind == 1 && lost) lost->SetActive(true);
  if (kind == 1) Route::Panel("connection lost");
  if (kind == 2) Route::Panel("connection slow");
}

// The notice and the tab buttons are opposites here: the button objects themselves disappear,
// where selectTab only disables their Image.
void OnlinePanelManager::PhotonConnectManager(bool connect) {
  if (Wifi) Wifi->SetActive(!connect);
  for (GameObject* b : {profileButtonBack.get(), runButtonBack.get(), leaderboardButtonBack.get()})
    if (b) b->SetActive(connect);
}

void OnlinePanelManager::restart() {
  RealtimeClient& client = RealtimeClient::Default();
  // The room is left before the disconnect because leaving needs the connection. The reloaded
  // scene brings a new panel, which is how runCliked and lastStatus get back to their starting
  // values.
  if (client.InRoom()) client.LeaveRoom(true);
  client.Disconnect();
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void OnlinePanelManager::stop() {
  // The flag alone would let the coroutine sleep out its current second; stopping it as well ends
  // the watch now.
  watching_ = false;
  StopAllCoroutines();
}

// ---- run and cancel --------------------------------------------------------------------------

void OnlinePanelManager::OnClickRunButton() {
  RealtimeClient& client = RealtimeClient::Default();
  Debug::Log("===================");
  Debug::Log(std::string("connectedAndReady ") + (client.IsConnectedAndReady() ? "True" : "False"));
  Debug::Log(std::string("connected ") + (client.IsConnected() ? "True" : "False"));
  Debug::Log(std::string("connectionState ") + ToString(client.state()));
  Debug::Log("countOfPlayersOnMaster " + std::to_string(client.CountOfPlayersOnMaster()));
  Debug::Log("===================");
  // Both a ready client and a room controller are needed to join. Lacking either, the scene is
  // reloaded and the toast tells the player to try again.
  if (client.IsConnectedAndReady() && ServerHandler::instance) {
    ServerHandler::instance->joinRoom();
    if (firstRun) firstRun->SetActive(false);
    if (opponents) opponents->SetActive(true);
    setLabel(GameObject::Find("Player-level-value_"), LevelText(getLevel(CachedTotalScore())));
    // Set only on this path, so a failed press does not lock the profile tab.
    runCliked = true;
    // One game is taken off as soon as joining is asked for, before any race starts;
    // OnClickCancelRun does not give it back.
    PrefsManager::setLeftgames(PrefsManager::leftgames() - 1);
    Route::Panel("online opponents");
  } else {
    restart();
    Toast::Show(kNoConnectionToast);
  }
  setLabel(RunName.get(), Shaped(UserDataInit::playerNickName));
}

void OnlinePanelManager::OnClickCancelRun() {
  // The time scale is global and not part of the scene, so the reload below would not reset it.
  Time::setTimeScale(1);
  if (OnlineMenu* menu = OnlineMenu::instance.get()) menu->DestroyAllPlayer();
  // The countdown is stopped before the room is left, so it does not run on while the connection
  // is closed.
  if (ServerHandler* room = ServerHandler::instance.get()) room->stopTimer();
  RealtimeClient& client = RealtimeClient::Default();
  if (client.InRoom()) client.LeaveRoom(true);  // a refused leave changes nothing here
  client.Disconnect();
  if (firstRun) firstRun->SetActive(true);
  if (opponents) opponents->SetActive(false);
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

// ---- nickname --------------------------------------------------------------------------------

void OnlinePanelManager::ChangeName() {
  const std::string typed = changeNameField ? changeNameField->text() : std::string();
  // The name as the backend and the peers take it: no control characters, trimmed, at most
  // 64 characters.
  const std::optional<std::string> input = StartSceneManager::CleanNickname(typed);
  Profile& profile = Profile::Instance();
  UserDataInit* cache = UserDataInit::instance.get();
  // A name that cleans to nothing or equals the current one uses up no change; the editor below
  // still closes.
  if (input && *input != UserDataInit::playerNickName) {
    // The cache's count wins over the offline profile's, and with neither the count starts at 0.
    const int count = cache ? cache->nickNameCounter : (profile.Offline ? profile.Offline->NickNameCounter->LocalValue : 0);
    // With a limit of 5, a count of 4 still allows a change and raises it to 5; the next attempt
    // gets the warning.
    if (count >= kMaxNameChanges) {
      setLabel(GameObject::Find("warning_name"), kNameWarning);
      Route::Event(std::string("online: ") + kNameWarning);
    } else {
      // The new name takes effect here at once, without waiting for the backend's answer.
      UserDataInit::playerNickName = *input;
      setLabel(RunName.get(), Shaped(*input));
      if (profile.Offline) profile.Offline->PlayerNickName->LocalValue = *input;
      if (profile.User) profile.User->Nickname = *input;
      if (KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance()) {
        // The answer may arrive after a scene reload has destroyed this panel. The Ref then tests
        // false, where a captured raw pointer would dangle.
        Ref<OnlinePanelManager> self(this);
        // Only the nickname changes: no password fields go with it.
        kit->UpdateProfile(*input, "", "",
                           [self](bool status, const std::optional<KelvraSDK::UserModel>& user, const std::string& m,
                                  int code) {
                             if (self) self->ChangeNickNameCallBack(status, user, m, code);
                           });
      }
      // The same new count goes to the cache and the offline profile, so it holds whichever of the
      // two is read next time.
      const int next = count + 1;
      if (cache) cache->nickNameCounter = next;
      if (profile.Offline) profile.Offline->NickNameCounter->LocalValue = next;
      setLabel(name.get(), Shaped(*input));
      PlayerPrefs::SetInt("setName", 1);
      Route::Event("online: nickname " + *input);
    }
    if (profile.Offline) profile.UpdateAndSaveOffline();
  }
  if (changeNamePanel) changeNamePanel->SetActive(false);
  if (profilePanel) profilePanel->SetActive(true);
  if (cache) cache->Init(kCacheRefreshSeconds);
}

void OnlinePanelManager::ChangeNickNameCallBack(bool, const std::optional<KelvraSDK::UserModel>&, const std::string&,
                                                int) {
  // The reply is not inspected: the profile takes the kit's stored record either way.
  if (KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance()) Profile::Instance().User = kit->getLocalProfileData();
}

// Accepts null so that callers can pass the result of GameObject::Find straight in; an object
// without a Text is left alone too.
void OnlinePanelManager::setLabel(GameObject* go, const std::string& text) {
  if (!go) return;
  if (auto* label = go->GetComponent<Text>()) label->setText(text);
}

/*
 * Keeps one object registered with the realtime client and turns its callbacks into connection
 * state. Start must run first, since it sets the shared reference and registers the callbacks.
 * Connect and ReconnectNow only send requests; their outcome arrives through the callbacks, where
 * a connection, or a lobby or room join in the main menu, ends in connectedSteps.
 */
#include "online/lobby/PhotonConnectionCtrl.h"

#include "online/lobby/OnlinePanelManager.h"

using namespace eng;

Ref<PhotonConnectionCtrl> PhotonConnectionCtrl::photonConnectionCtrl;

namespace {
constexpr const char* kProgress = "Connecteeeeeeed";
bool InMainMenu() { return SceneManager::GetActiveScene().buildIndex == 1; }
}  // namespace

void PhotonConnectionCtrl::Start() {
  if (photonConnectionCtrl && photonConnectionCtrl.get() != this) {
    Destroy(gameObject());
    return;
  }
  photonConnectionCtrl = this;
  DontDestroyOnLoad(gameObject());
  RealtimeClient::Default().AddCallbackTarget(this);
}

void PhotonConnectionCtrl::OnDestroy() {
  // A duplicate was never registered, so it leaves the keeper's registration and reference alone.
  if (photonConnectionCtrl.get() != this) return;
  RealtimeClient::Default().RemoveCallbackTarget(this);
  photonConnectionCtrl.reset();
}

// One listener is kept: a new one replaces the former, and without a keeper it is dropped.
void PhotonConnectionCtrl::Dis_Action(std::function<void(bool)> listener) {
  if (PhotonConnectionCtrl* keeper = photonConnectionCtrl.get()) keeper->disconnected = std::move(listener);
}

void PhotonConnectionCtrl::Connect() {
  if (Connecting) return;
  Connecting = true;  // at once, so a second call in the same frame starts nothing
  StartCoroutine(connect());
}

Coroutine PhotonConnectionCtrl::connect() {
  CheckReconnect = true;
  Debug::Log(kProgress);
  RealtimeClient::Default().Connect();
  co_return;
}

void PhotonConnectionCtrl::Disconnect() {
  // Set at once, without waiting for the callback; IsConnect changes only in OnDisconnected.
  connectionStaus = ConnectionStatusEnum::Offline;
  CheckReconnect = false;
  RealtimeClient::Default().Disconnect();
}

void PhotonConnectionCtrl::ReconnectNow() {
  RealtimeClient& client = RealtimeClient::Default();
  if (!client.IsConnected()) client.ReconnectAndRejoin();
}

void PhotonConnectionCtrl::connectedSteps() {
  IsConnect = false;
  connectionStaus = ConnectionStatusEnum::Connecting;
  Debug::Log(kProgress);
  if (OnlinePanelManager* panel = OnlinePanelManager::instance.get()) panel->PhotonConnectManager(true);
}

void PhotonConnectionCtrl::OnConnected() { connectedSteps(); }

void PhotonConnectionCtrl::OnDisconnected(rt::DisconnectCause) {
  // The listener runs before the fields change, so it sees IsConnect as it was before this
  // callback.
  if (disconnected) disconnected(true);
  IsConnect = true;
  connectionStaus = ConnectionStatusEnum::Offline;
  Debug::Log(kProgress);
}

void PhotonConnectionCtrl::OnJoinedLobby() {
  // A lobby joined from another scene changes neither the status nor the panel.
  if (!InMainMenu()) return;
  Debug::Log("joined the lobby as " + RealtimeClient::Default().authUserId());
  connectedSteps();
}

void PhotonConnectionCtrl::OnJoinedRoom() {
  if (InMainMenu()) connectedSteps();
}

void PhotonConnectionCtrl::OnConnectedToMaster() { Debug::Log(kProgress); }

#pragma once
// The connection keeper: a component that outlives scene loads once its first frame has run,
// mirrors the realtime client's connection callbacks into a status and into the online panel
// (connected or not), and offers connect, disconnect and reconnect entries for scene
// bindings. One keeper lives at a time: a copy made while one is alive (a reloaded scene's)
// destroys its own object. Main thread only; the callbacks come from the client's pump.
#include <functional>

#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeClient.h"

class PhotonConnectionCtrl : public eng::MonoBehaviour, public eng::IRealtimeCallbacks {
 public:
  enum class ConnectionStatusEnum { Offline = 0, Connecting = 1, Online = 2, ReConnecting = 3 };

  static eng::Ref<PhotonConnectionCtrl> photonConnectionCtrl;
  // False on a connect and when the lobby's run tab opens, true on a disconnect.
  static inline bool IsConnect = false;

  ConnectionStatusEnum connectionStaus = ConnectionStatusEnum::Offline;
  bool CheckReconnect = false;
  bool Connecting = false;
  std::function<void(bool)> disconnected;

  void Start() override;
  void OnDestroy() override;

  static void Dis_Action(std::function<void(bool)> listener);
  void Connect();
  void Disconnect();
  void ReconnectNow();

  void OnConnected() override;
  void OnDisconnected(eng::rt::DisconnectCause cause) override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnConnectedToMaster() override;

 private:
  eng::Coroutine connect();
  void connectedSteps();
  static constexpr int kMainMenuScene = 1;
};

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "online/lobby/OnlinePanelManager.h"
#include "online/room/ServerHandler.h"
#include "platform/ui/canvas/Button.h"
#include "platform/engine/Route.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/net/RealtimeClient.h"
#include "run/GameplaySceneFixture.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/highway/passedMe.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/RoomGuest.h"
#include "servers/room/RoomServer.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"

using namespace eng;
namespace mp = Assets::Scripts::multiplayer;
using Clock = std::chrono::steady_clock;

namespace {

// The online gameplay scene against a room server and a backend on loopback, with a scripted
// second player.
class RoomRace : public testsupport::GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    backend.Start("127.0.0.1", 0);
    srv::RoomServerOptions options;
    options.backendUrl = backend.baseUrl();
    options.endlessMode.countdownSeconds = 2;
    options.endlessMode.firstObstacleSeconds = 600;
    options.endlessMode.firstRowSeconds = 600;
    server = std::make_unique<srv::RoomServer>(options);
    port = server->Start("127.0.0.1", 0);
    RealtimeClient::ServerAddress = "127.0.0.1:" + std::to_string(port);
    auto me = backend.database().GuestSignIn("race-device-1", "p1", "");
    KelvraSDK::UserModel user;
    user.Id = static_cast<int>(me->account.id);
    Profile::Instance().User = user;
    RealtimeClient::Default().SetAuthToken(me->secretKey);
    UserDataInit::playerNickName = "p1";
    listener = Route::AddListener([this](const std::string& line) { lines.push_back(line); });
    MainMenuController::isOnline = true;
  }
  void TearDown() override {
    Route::RemoveListener(listener);
    guest.reset();
    RealtimeClient::Default().Disconnect();
    engine_.reset();
    server->Stop();
    backend.Stop();
    Profile::Forget();
    UserDataInit::playerNickName.clear();
    RealtimeClient::ServerAddress = "127.0.0.1:5055";
    GameplaySceneTest::TearDown();
  }
  // Steps the scene at about wall-clock pace until pred holds (at most `seconds`).
  template <class Pred>
  bool RunUntil(Pred pred, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (Clock::now() > until) return false;
      engine().Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void Press(const std::string& button) {
    GameObject* go = GameObject::Find(button);
    ASSERT_TRUE(go && go->GetComponent<Button>()) << button;
    go->GetComponent<Button>()->Press();
  }
  bool Heard(const std::string& line) const {
    for (const auto& l : lines)
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  // The second player: signs in, takes a seat and a car, as a game client does.
  void SeatGuest() {
    auto other = backend.database().GuestSignIn("race-device-2", "p2", "");
    guestId = static_cast<std::int32_t>(other->account.id);
    guest = std::make_unique<srv::RoomGuest>();
    ASSERT_TRUE(guest->Connect("127.0.0.1", port));
    guest->SignIn(std::to_string(guestId), other->secretKey);
    ASSERT_TRUE(guest->WaitForOp(rt::Op::SignedIn, 2000));
    ASSERT_TRUE(guest->JoinOrCreate());
    guest->Raise(mp::code(mp::action::positionStart), RealtimeValue{guestId});
    auto pos = guest->WaitForEvent(mp::code(mp::action::positionStart), 2000);
    ASSERT_TRUE(pos);
    // The car first, then the properties (which bring the roster), as the game's spawn does.
    guest->Instantiate(guestActor() * 1000 + 1, "Davar_Aro_zuzuvoruvuz", {3, 0.5f, 0});
    guest->SetProperties({{std::string("name"), RealtimeValue{std::string("p2")}},
                          {std::string("ID"), RealtimeValue{std::to_string(guestId)}},
                          {std::string("position"), pos->value}});
  }
  int guestActor() const { return guestActorNr; }

  srv::BackendServer backend;
  std::unique_ptr<srv::RoomServer> server;
  std::unique_ptr<srv::RoomGuest> guest;
  int port = 0;
  std::int32_t guestId = 0;
  int guestActorNr = 0;
  int listener = 0;
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(RoomRace, TheClientJoinsSpawnsItsNetworkedCarMapsBothCarsStartsAndSeesALeaverGo) {
  if (!PlayerPrefs::HasKey("LeftGames")) PlayerPrefs::SetInt("LeftGames", 6);  // a charge to start on
  LoadGameplay();
  ServerHandler* room = ServerHandler::instance.get();
  ASSERT_TRUE(room);
  auto& client = RealtimeClient::Default();
  ASSERT_TRUE(RunUntil([&] { return client.state() == ClientState::JoinedLobby; }, 5));
  // The panel's run tab, then its run button, which joins and spends the race's charge.
  PlayerPrefs::SetInt("LeftGames", 4);
  Press("RunTab");
  ASSERT_TRUE(OnlinePanelManager::instance->runPanel->activeSelf());
  Press("Run");
  EXPECT_EQ(PlayerPrefs::GetInt("LeftGames"), 3);
  EXPECT_TRUE(OnlinePanelManager::instance->opponents->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return room->spawned; }, 5));
  EXPECT_TRUE(Heard("online: position 1"));
  // The wait button asks for a room again: with a seat taken that is no second join.
  Press("Wait");
  Frames(3);
  EXPECT_TRUE(client.InRoom());
  EXPECT_EQ(server->counters().refused.load(), 0u);
  GameObject* mine = GameObject::Find("p1");
  ASSERT_TRUE(mine);
  ASSERT_TRUE(mine->GetComponent<NetworkView>());
  EXPECT_TRUE(mine->GetComponent<NetworkView>()->isMine);  // made by networked instantiation

  // The second player arrives in the same room (the client made it, so it is actor 1).
  guestActorNr = 2;
  SeatGuest();
  ASSERT_TRUE(RunUntil([&] { return room->playersArray.size() == 2; }, 5));
  EXPECT_TRUE(Heard("online: roster p1,p2") || Heard("online: roster p2,p1"));
  ASSERT_TRUE(RunUntil([&] { return room->gameStarted; }, 5));
  EXPECT_TRUE(Heard("online: start"));

  // The other player vanishes: the room tells this client it is out.
  guest->Kill();
  ASSERT_TRUE(RunUntil([&] { return !room->exitedPlayer.empty(); }, 6));
  EXPECT_EQ(room->exitedPlayer[0].name, "p2");
  EXPECT_TRUE(Heard("online: exit p2"));
}

TEST_F(RoomRace, ALostConnectionDuringTheRaceEndsTheRunAsALoss) {
  if (!PlayerPrefs::HasKey("LeftGames")) PlayerPrefs::SetInt("LeftGames", 6);  // a charge to start on
  LoadGameplay();
  ServerHandler* room = ServerHandler::instance.get();
  auto& client = RealtimeClient::Default();
  ASSERT_TRUE(RunUntil([&] { return client.state() == ClientState::JoinedLobby; }, 5));
  room->joinRoom();
  ASSERT_TRUE(RunUntil([&] { return room->gameStarted; }, 6));
  server->Stop();
  ASSERT_TRUE(RunUntil([&] { return Heard("online: disconnected"); }, 6));
  EXPECT_TRUE(RunUntil([&] { return died > 0; }, 6));
}

namespace {
class OnlineScene : public testsupport::GameplaySceneTest {
 public:
  void SetUp() override {
    GameplaySceneTest::SetUp();
    RealtimeClient::ServerAddress = "127.0.0.1:9";  // nothing listens there
    MainMenuController::isOnline = true;
  }
  void TearDown() override {
    RealtimeClient::Default().Disconnect();
    RealtimeClient::ServerAddress = "127.0.0.1:5055";
    GameplaySceneTest::TearDown();
  }
};
}  // namespace

TEST_F(OnlineScene, TheRoomPlacesEveryObstacleWithItsOwnPassTriggerAndNoSoloOne) {
  if (!PlayerPrefs::HasKey("LeftGames")) PlayerPrefs::SetInt("LeftGames", 6);  // a charge to start on
  LoadGameplay();
  ServerHandler* room = ServerHandler::instance.get();
  ASSERT_TRUE(room);
  // No solo obstacle waits on the road: the room's obstacles are all there is.
  for (GameObject* go : GameObject::FindGameObjectsWithTag("RoadObject")) ADD_FAILURE() << go->name();
  room->OnEvent(mp::code(mp::action::createObstacle),
                RealtimeValue{std::string(R"({"position":[1.75,0,300],"rotation":0,"obstacleType":5})")}, 1);
  GameObject* obstacle = GameObject::Find("obstacle1");
  GameObject* trigger = GameObject::Find("collider 1");
  ASSERT_TRUE(obstacle);
  ASSERT_TRUE(trigger);
  EXPECT_EQ(obstacle->transform()->Find("PassTrigger"), nullptr);  // it would name itself to the room
  EXPECT_TRUE(trigger->GetComponent<passedMe>());
}

TEST_F(RoomRace, AnotherPlayersCarMeetingADeadZoneOrTheMagicBoxLeavesThisPlayersRunGoing) {
  LoadGameplay();
  ServerHandler* room = ServerHandler::instance.get();
  ASSERT_TRUE(room);
  auto& client = RealtimeClient::Default();
  ASSERT_TRUE(RunUntil([&] { return client.state() == ClientState::JoinedLobby; }, 5));
  room->joinRoom();
  ASSERT_TRUE(RunUntil([&] { return room->spawned; }, 5));
  guestActorNr = 2;
  SeatGuest();
  ASSERT_TRUE(RunUntil([&] { return room->playersArray.size() == 2; }, 5));
  ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
  ASSERT_TRUE(run);
  ASSERT_TRUE(RunUntil([&] { return room->gameStarted && run->gameStarted; }, 8));
  GameObject* other = room->playersArray[std::to_string(guestId)].get();
  ASSERT_TRUE(other);
  ASSERT_NE(other->name(), room->carName);

  // The other car reaches the end of its own run (its client ends it): this client's run goes on.
  for (const char* tag : {"DeadZone", "MagicBox"}) {
    GameObject* hazard = GameObject::Create(tag);
    hazard->setTag(tag);
    hazard->transform()->setPosition(other->transform()->position());
    auto* box = hazard->AddComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setIsTrigger(true);
    Frames(3);
    if (std::string(tag) == "MagicBox") EXPECT_FALSE(hazard->activeSelf()) << "the other car took the box";
    EXPECT_TRUE(run->gameStarted) << tag;
    EXPECT_EQ(died, 0) << tag;
    Engine::current().Destroy(hazard);
    Frames(1);
  }
  Frames(FramesFor(0.5f));
  EXPECT_EQ(died, 0);
  EXPECT_FALSE(run->isGameover);
}

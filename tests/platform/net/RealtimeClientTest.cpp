/*
 * Runs the realtime client against a room server and a backend started on the local host, so a
 * test follows a call from the client to the server and back to a callback. Replies arrive some
 * frames later, so the tests step the engine on the real clock and poll a condition until a
 * timeout. The client is one shared default instance: the fixture registers its recorder and signs
 * in before each test, then removes the recorder and disconnects afterwards. Where a test needs a
 * second player, a RoomGuest joins the same room and sends or awaits single messages.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/NetworkRigidbodyView.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "platform/net/RealtimeClient.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/RoomGuest.h"
#include "servers/room/RoomServer.h"
#include "support/EngineFixture.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

// Counts callbacks without ever resetting them, so a test waits for a total: after a second
// connection in the same test, master is 2. gtest builds a new fixture for each test, so the
// counts start at zero there.
struct Recorder : IRealtimeCallbacks {
  int connected = 0, master = 0, lobby = 0, randomFailed = 0, joined = 0, left = 0;
  std::vector<rt::DisconnectCause> disconnected;
  std::vector<std::pair<int, RealtimeValue>> events;
  void OnConnected() override { ++connected; }
  void OnConnectedToMaster() override { ++master; }
  void OnDisconnected(rt::DisconnectCause cause) override { disconnected.push_back(cause); }
  void OnJoinedLobby() override { ++lobby; }
  void OnJoinRandomFailed(short, const std::string&) override { ++randomFailed; }
  void OnJoinedRoom() override { ++joined; }
  void OnLeftRoom() override { ++left; }
  void OnEvent(std::uint8_t code, const RealtimeValue& content, int) override { events.emplace_back(code, content); }
};

// The count is static so that it can still be read once the component is destroyed. It also
// outlives a test, so the test sets it to 0 first.
struct ListeningComponent : MonoBehaviour, IRealtimeCallbacks {
  static inline int heard = 0;
  void OnEvent(std::uint8_t, const RealtimeValue&, int) override { ++heard; }
};

// Streams its position; remote copies keep what they read.
struct Mover : MonoBehaviour, INetworkObserved {
  Vector3 received;
  int reads = 0;
  // The "Car" prefab adds just a Mover, so the view comes from here; a view that is already
  // present is reused rather than doubled.
  void Awake() override {
    auto* view = GetComponent<NetworkView>();
    if (!view) view = gameObject()->AddComponent<NetworkView>();
    view->AddObserved(this);
  }
  // Writer and reader must agree on the number and order of values; here it is one Vector3 each
  // way.
  void OnSerializeNetworkView(RealtimeStream& s, const NetworkMessageInfo&) override {
    if (s.isWriting()) {
      s.SendNext(transform()->position());
      return;
    }
    // A value of another type is consumed but changes neither received nor reads.
    if (auto* p = std::get_if<Vector3>(&s.ReceiveNext())) {
      received = *p;
      ++reads;
    }
  }
};

class RealtimeClientTest : public testsupport::EngineTest {
 public:
  // The order matters: the room options need the URL of a running backend, and the client's
  // address needs the port that the room's Start returns.
  void SetUp() override {
    EngineTest::SetUp();
    backend.Start("127.0.0.1", 0);
    srv::RoomServerOptions options;
    options.backendUrl = backend.baseUrl();
    options.endlessMode.countdownSeconds = 30;
    room = std::make_unique<srv::RoomServer>(options);
    RealtimeClient::ServerAddress = "127.0.0.1:" + std::to_string(room->Start("127.0.0.1", 0));
    EnsureRealtimePump();
    engine().RegisterPrefab("Car", [](GameObject& go) { go.AddComponent<Mover>(); });
    auto me = backend.database().GuestSignIn("client-device", "me", "");
    userId = static_cast<std::int32_t>(me->account.id);
    client().SetAuthUserId(std::to_string(userId));
    client().SetAuthToken(me->secretKey);
    client().AddCallbackTarget(&recorder);
  }
  // The recorder goes first, so the shared client keeps no pointer to a member of a fixture about
  // to be destroyed. Service() then runs once after Disconnect() while the room server is still
  // up.
  void TearDown() override {
    client().RemoveCallbackTarget(&recorder);
    client().Disconnect();
    client().Service();
    room->Stop();
    backend.Stop();
    EngineTest::TearDown();
  }
  static RealtimeClient& client() { return RealtimeClient::Default(); }

  // Frames on the real clock until `pred` holds (at most timeoutMs).
  template <class Pred>
  bool FramesUntil(Pred pred, int timeoutMs = 3000) {
    // The deadline uses the real clock, so it also runs out at time scale 0. The predicate is
    // tried once more after the deadline; one that is always false simply runs frames for the
    // given time.
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      engine().Step();
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
  }
  // CreateRoom waits until the client is ready, not merely connected. Each of the two waits has
  // its own 3 s limit, and false means one of them ran out.
  bool ToRoom() {
    client().Connect();
    if (!FramesUntil([&] { return client().IsConnectedAndReady(); })) return false;
    client().CreateRoom({4, true, 1000, {"EndlessMode"}});
    return FramesUntil([&] { return client().InRoom(); });
  }
  std::unique_ptr<srv::RoomGuest> Guest() {
    auto a = backend.database().GuestSignIn("guest-device-" + std::to_string(++guests), "guest", "");
    auto g = std::make_unique<srv::RoomGuest>();
    EXPECT_TRUE(g->Connect("127.0.0.1", std::stoi(RealtimeClient::ServerAddress.substr(10))));
    g->SignIn(std::to_string(a->account.id), a->secretKey);
    EXPECT_TRUE(g->WaitForOp(rt::Op::SignedIn, 2000));
    return g;
  }

  srv::BackendServer backend;
  std::unique_ptr<srv::RoomServer> room;
  Recorder recorder;
  std::int32_t userId = 0;
  int guests = 0;
};

}  // namespace

TEST_F(RealtimeClientTest, ConnectsToTheLobbyAndMakesARoomWhenNoneIsOpenWhileTheGameIsPaused) {
  Time::setTimeScale(0);  // the result page talks to the room at time scale 0
  ASSERT_TRUE(client().Connect());
  EXPECT_TRUE(client().IsConnected());
  // Connect() returns before the handshake is done, so the client is connected but not yet ready.
  EXPECT_FALSE(client().IsConnectedAndReady());
  ASSERT_TRUE(FramesUntil([&] { return recorder.master == 1; }));
  EXPECT_EQ(recorder.connected, 1);
  EXPECT_GT(client().GetPing(), 0);
  client().JoinLobby();
  ASSERT_TRUE(FramesUntil([&] { return recorder.lobby == 1 && client().CountOfPlayersOnMaster() == 1; }));
  EXPECT_EQ(client().state(), ClientState::JoinedLobby);

  client().SetLocalPlayerProperties({{kUserIdPropertyKey, std::int32_t{userId}}, {std::string("name"), std::string("me")}});
  EXPECT_EQ(client().LocalUserId(), userId);
  // The room server is fresh and holds no room, so the random join must fail before the client
  // makes its own room, where it becomes actor 1.
  client().JoinRandomRoom();
  ASSERT_TRUE(FramesUntil([&] { return recorder.randomFailed == 1; }));
  client().CreateRoom({4, true, 1000, {"EndlessMode"}});
  ASSERT_TRUE(FramesUntil([&] { return recorder.joined == 1; }));
  EXPECT_TRUE(client().InRoom());
  EXPECT_EQ(client().LocalActorNr(), 1);

  client().RaiseEvent(28, RealtimeValue{userId}, true);
  ASSERT_TRUE(FramesUntil([&] {
    // Scans everything recorded, since other events may come in between. The comparison also needs
    // the held type to be int32.
    for (auto& [code, content] : recorder.events)
      if (code == 28 && content == RealtimeValue{std::int32_t{1}}) return true;
    return false;
  }));
  Time::setTimeScale(1);
}

TEST_F(RealtimeClientTest, AfterDisconnectTheClientReadsAsGoneAtOnceAndTheOldConnectionIsNeverHeardAgain) {
  ASSERT_TRUE(ToRoom());
  client().Disconnect();
  EXPECT_FALSE(client().IsConnected());
  EXPECT_FALSE(client().InRoom());
  EXPECT_EQ(client().GetPing(), 0);
  // Master reaches 2 because ToRoom() already counted one. If the first connection's end were
  // still reported, the game would take the new connection for a lost one.
  ASSERT_TRUE(client().Connect());  // at once: the old goodbye is still on its way
  ASSERT_TRUE(FramesUntil([&] { return recorder.master == 2; }));
  EXPECT_TRUE(recorder.disconnected.empty());

  client().Disconnect();
  // With no new Connect() in between, one step delivers the callback, and it is the only entry.
  engine().Step();
  ASSERT_EQ(recorder.disconnected.size(), 1u);
  EXPECT_EQ(recorder.disconnected[0], rt::DisconnectCause::ClientDisconnect);
}

TEST_F(RealtimeClientTest, ACallbackTargetComponentIsDroppedWhenDestroyed) {
  ListeningComponent::heard = 0;
  auto* listener = GameObject::Create("listener")->AddComponent<ListeningComponent>();
  client().AddCallbackTarget(listener);
  ASSERT_TRUE(ToRoom());
  client().RaiseEvent(15, RealtimeValue{}, true);
  ASSERT_TRUE(FramesUntil([&] { return ListeningComponent::heard >= 1; }));
  Destroy(listener->gameObject());
  engine().Step();
  const int before = ListeningComponent::heard;
  client().RaiseEvent(15, RealtimeValue{}, true);
  // The recorder is still registered, so frames run until it holds two events before the destroyed
  // listener's count is compared.
  ASSERT_TRUE(FramesUntil([&] { return recorder.events.size() >= 2; }));
  EXPECT_EQ(ListeningComponent::heard, before);
}

TEST_F(RealtimeClientTest, NetworkedObjectsAreMadeOnTheOthersStreamFromTheirOwnerAndGoWithIt) {
  ASSERT_TRUE(ToRoom());
  GameObject* mine = client().Instantiate("Car", Vector3(1, 0, 5), Quaternion::identity());
  ASSERT_NE(mine, nullptr);
  auto* myView = mine->GetComponent<NetworkView>();
  EXPECT_TRUE(myView->isMine);
  // View ids are the actor number times 1000 plus a running number: actor 1's first object is
  // 1001.
  EXPECT_EQ(myView->viewID, 1001);

  FramesUntil([] { return false; }, 50);  // the instantiation leaves with the next frames
  auto guest = Guest();
  ASSERT_TRUE(guest->JoinOrCreate());
  ASSERT_EQ(guest->roomName(), client().roomName());
  auto made = guest->WaitForOp(rt::Op::Instantiated, 2000);  // cached for the later joiner
  ASSERT_TRUE(made);
  EXPECT_EQ(made->number, 1001);
  EXPECT_EQ(made->owner, 1);
  EXPECT_EQ(made->text, "Car");

  // The owner streams; the guest hears the position.
  mine->transform()->setPosition(Vector3(1, 0, 42));
  // Each try steps one frame and then looks at the guest's messages with a timeout of 0, so
  // waiting never holds up the frames that send. Earlier stream messages may still carry z = 5,
  // hence the test for 42.
  EXPECT_TRUE(FramesUntil([&] {
    return guest
        ->WaitFor(
            [](const srv::GuestMessage& m) {
              return m.op == rt::Op::Stream && !m.values.empty() && std::get_if<Vector3>(&m.values[0]) &&
                     std::get<Vector3>(m.values[0]).z == 42;
            },
            0)
        .has_value();
  }));

  // The guest's own car shows up here and follows its stream.
  const std::int32_t guestView = guest->actor() * 1000 + 1;
  // The guest picks its id by the same rule, so actor 2 would use 2001 and cannot clash with 1001.
  guest->Instantiate(guestView, "Car", Vector3(0, 0, 3));
  NetworkView* remote = nullptr;
  ASSERT_TRUE(FramesUntil([&] {
    for (auto* v : FindObjectsOfType<NetworkView>())
      if (v->viewID == guestView) remote = v;
    return remote != nullptr;
  }));
  EXPECT_FALSE(remote->isMine);
  EXPECT_EQ(remote->ownerActorNr, guest->actor());
  EXPECT_EQ(remote->gameObject()->name(), "Car(Clone)");
  auto* mover = remote->GetComponent<Mover>();
  guest->Stream(guestView, {Vector3(0, 0, 77)});
  ASSERT_TRUE(FramesUntil([&] { return mover->reads > 0; }));
  EXPECT_EQ(mover->received, Vector3(0, 0, 77));

  // The Ref reads as empty once the object is destroyed, which the raw pointers cannot show.
  Ref<GameObject> copy = remote->gameObject();
  guest->Leave(false);
  ASSERT_TRUE(FramesUntil([&] { return !copy; }));
  EXPECT_TRUE(mine != nullptr && client().InRoom());
}

TEST_F(RealtimeClientTest, AClientThatDroppedOutTakesBackItsSeatWhileTheRoomKeepsIt) {
  ASSERT_TRUE(ToRoom());
  const std::string name = client().roomName();
  const int actor = client().LocalActorNr();
  client().Disconnect();
  engine().Step();
  ASSERT_TRUE(client().ReconnectAndRejoin());
  ASSERT_TRUE(FramesUntil([&] { return client().InRoom(); }));
  // The name is needed as well as the number, because the first player of a new room would also be
  // actor 1.
  EXPECT_EQ(client().roomName(), name);
  EXPECT_EQ(client().LocalActorNr(), actor);
}

TEST_F(RealtimeClientTest, ARigidbodyViewHandsTheOwnersVelocitiesToTheRemoteCopy) {
  engine().RegisterPrefab("Body", [](GameObject& go) {
    // Without gravity, the velocity that is checked comes from the stream and not from falling.
    go.AddComponent<Rigidbody>()->setUseGravity(false);
    go.AddComponent<NetworkRigidbodyView>();
  });
  ASSERT_TRUE(ToRoom());
  auto guest = Guest();
  ASSERT_TRUE(guest->JoinOrCreate());
  const std::int32_t view = guest->actor() * 1000 + 1;
  guest->Instantiate(view, "Body");
  Rigidbody* body = nullptr;
  ASSERT_TRUE(FramesUntil([&] {
    for (auto* v : FindObjectsOfType<NetworkView>())
      if (v->viewID == view) body = v->GetComponent<Rigidbody>();
    return body != nullptr;
  }));
  // The order is velocity, then angular velocity.
  guest->Stream(view, {Vector3(0, 0, 25), Vector3(0, 1, 0)});
  ASSERT_TRUE(FramesUntil([&] { return body->velocity().z > 24; }));
  EXPECT_EQ(body->angularVelocity(), Vector3(0, 1, 0));
  // A value of the wrong type leaves the body as it is.
  guest->Stream(view, {std::string("fast"), Vector3(0, 2, 0)});
  // No callback tells that the bad value arrived, so the test just gives it 100 ms.
  FramesUntil([] { return false; }, 100);
  EXPECT_GT(body->velocity().z, 20);
}

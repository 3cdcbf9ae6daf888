/*
 * Checks how the copy of another player's car follows the messages of its owner, and what the
 * owner's car sends. Messages are built by hand and given straight to the component, with no
 * network between. Frames of 0.1 s then move the copy, so each expected position can be worked out
 * from speed and elapsed time. Nothing moves until the room's race flag is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "online/room/NetworkChar.h"
#include "online/room/ServerHandler.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeClient.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

struct Streaming : testsupport::EngineTest {
  Streaming() : EngineTest(0.1f) {}  // one physics step a frame of 0.1 s
  void SetUp() override {
    EngineTest::SetUp();
    RealtimeClient::Default().sendRate = 10;  // cap: three intervals, 0.3 s
    room = GameObject::Create("ServerHandler")->AddComponent<ServerHandler>();
    room->multiplayer = false;  // no connection: only the race flag matters here
    GameObject* car = GameObject::Create("remote");
    car->transform()->setPosition({0, 0, 100});
    stream = car->AddComponent<NetworkChar>();
    // The view is already there after adding NetworkChar. Clearing isMine makes the car a remote
    // copy.
    car->GetComponent<NetworkView>()->isMine = false;
  }
  void TearDown() override {
    RealtimeClient::Default().sendRate = 20;
    EngineTest::TearDown();
  }
  // Position, rotation and velocity go in exactly this order, the one the component reads.
  void Receive(Vector3 pos, Vector3 vel, Quaternion rot = Quaternion::identity()) {
    RealtimeStream s;
    auto& v = s.BeginRead();
    v = {pos, rot, vel};
    stream->OnSerializeNetworkView(s, {});
  }
  float z() const { return stream->transform()->position().z; }

  ServerHandler* room = nullptr;
  NetworkChar* stream = nullptr;
};

}  // namespace

TEST_F(Streaming, ARemoteCopyBlendsTowardsThePredictedPositionOnlyOnceTheRaceRuns) {
  Frames(1);
  Receive({0, 0, 100}, {0, 0, 30});
  Frames(2);
  EXPECT_FLOAT_EQ(z(), 100);  // before the start the copy stays put
  room->gameStarted = true;
  // At 30 m/s a message 0.2 s old predicts 100 + 6 = 106. One physics step covers 0.35 of that
  // gap, which gives 102.1.
  stream->updateTime = Time::time() - 0.2f;  // arrived 0.2 s ago
  stream->FixedUpdate();                      // one physics step
  EXPECT_NEAR(z(), 100 + 0.35f * 6, 0.05f);
}

TEST_F(Streaming, TheGuessRunsAheadOfTheLastMessageOnlyUpToTheCap) {
  room->gameStarted = true;
  Frames(1);
  Receive({0, 0, 100}, {0, 0, 30});
  Frames(100);  // ten seconds without a word from the owner
  // With the cap at 0.3 s the copy stops at 109. Without it, ten seconds at 30 m/s would have
  // carried it to 400.
  EXPECT_NEAR(z(), 100 + 30 * NetworkChar::ExtrapolationCap(), 0.01f);
  EXPECT_LE(NetworkChar::ExtrapolationCap(), NetworkChar::kMaxExtrapolation);
}

TEST_F(Streaming, ImplausibleMessagesAreDroppedAndAFarOffCopySnaps) {
  room->gameStarted = true;
  Frames(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Three messages must be refused whole: a position that is not a number, a speed of 5000, and
  // below them a text where the position belongs. None may count as a first state.
  Receive({0, 0, nan}, {0, 0, 30});
  Receive({0, 0, 200}, {0, 0, 5000});
  EXPECT_FALSE(stream->hasState());
  {
    RealtimeStream s;
    s.BeginRead() = {std::string("x"), Quaternion::identity(), Vector3{}};
    stream->OnSerializeNetworkView(s, {});
  }
  EXPECT_FALSE(stream->hasState());
  Receive({0, 0, 400}, {0, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(z(), 400);  // 300 m off: a jump, not a slow slide
}

TEST_F(Streaming, TheOwnersCarIsNeverMovedAndWritesItsState) {
  room->gameStarted = true;
  stream->GetComponent<NetworkView>()->isMine = true;
  Frames(1);
  // A message that reaches the owner's car must not pull it to 300.
  Receive({0, 0, 300}, {0, 0, 0});
  Frames(3);
  EXPECT_FLOAT_EQ(z(), 100);
  RealtimeStream s;
  s.BeginWrite();
  stream->OnSerializeNetworkView(s, {});
  // Writing yields the same three values that are read on the other side, with the position first.
  ASSERT_EQ(s.Count(), 3u);
  EXPECT_FLOAT_EQ(std::get<Vector3>(s.values()[0]).z, 100);
}

/*
 * Drives a running room server through scripted guest connections and checks what it refuses,
 * drops, relays and reports. A test starts the server, signs guests in, makes one of them
 * misbehave, vanish or leave, then judges the outcome by the messages other guests receive, the
 * disconnect cause and the server log. Server options are changed before StartRoom. Message and
 * log checks depend on order: backlog is drained or the log cleared before an action, so that what
 * follows can be attributed to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "RoomServerFixture.h"
#include "online/multiplayer/EventContent.h"
#include "online/multiplayer/exitAndDistances.h"
#include "online/multiplayer/gameOver.h"

using namespace roomtest;
using eng::RealtimeValue;
using eng::rt::Op;
using eng::rt::WireWriter;
using A = mp::action;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a raw frame by letting the callback write into a fresh buffer. Tests pass the result to
// SendRaw when they need a frame composed by hand, such as invalid text or a rejoin request.
std::vector<std::uint8_t> Bytes(const std::function<void(WireWriter&)>& write) {
  std::vector<std::uint8_t> b;
  WireWriter w(b);
  write(w);
  return b;
}

// Makes a game-over report whose loser is the given id, in the JSON form events carry. Passing
// another guest's number yields a well-formed report that is wrong only in whom it names.
RealtimeValue ReportFor(std::int32_t id) {
  mp::gameOver gm;
  gm.playerId = id;
  gm.type = 2;
  mp::gameoverAndDis r;
  r.SetLoser(gm);
  return mp::JsonContent(r);
}

}  // namespace

TEST_F(RoomServerTest, SignInNeedsTheUsersOwnTokenAndTheSameProtocolVersion) {
  StartRoom();
  Account a = NewAccount("owner"), b = NewAccount("other");
  struct Case {
    std::string user, token;
    std::uint16_t version;
    eng::rt::DisconnectCause cause;
  };
  // Each row breaks one thing: a real token belonging to someone else, a token that was never
  // issued, a user id that does not match, and finally correct credentials with the version one
  // too high. Only the last expects ProtocolMismatch.
  const std::vector<Case> cases = {
      {a.id, b.token, eng::rt::kProtocolVersion, eng::rt::DisconnectCause::AuthenticationFailed},
      {a.id, "not-a-token", eng::rt::kProtocolVersion, eng::rt::DisconnectCause::AuthenticationFailed},
      {"abc", a.token, eng::rt::kProtocolVersion, eng::rt::DisconnectCause::AuthenticationFailed},
      {a.id, a.token, static_cast<std::uint16_t>(eng::rt::kProtocolVersion + 1), eng::rt::DisconnectCause::ProtocolMismatch},
  };
  for (const auto& c : cases) {
    ClearLog();
    auto& g = RawGuest();
    g.SignIn(c.user, c.token, c.version);
    EXPECT_FALSE(g.WaitForOp(Op::SignedIn, 500)) << c.user;
    // The disconnect may arrive after the sign-in wait ends, so poll for up to another second (100
    // × 10 ms) before reading the cause.
    for (int i = 0; i < 100 && !g.disconnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(g.disconnected());
    EXPECT_EQ(g.cause(), c.cause);
    EXPECT_EQ(LogLinesWith("refused"), 1);
    for (const auto& line : LogLines()) EXPECT_EQ(line.find(c.token), std::string::npos) << "the token is never logged";
  }
  auto& good = RawGuest();
  good.SignIn(a.id, a.token);
  auto ok = good.WaitForOp(Op::SignedIn, 2000);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->number, a.number());
  good.JoinLobby();
  EXPECT_TRUE(good.WaitForOp(Op::LobbyJoined, 1000));
  auto count = good.WaitForOp(Op::PlayerCount, 1000);
  ASSERT_TRUE(count);
  // A count of 1 also shows that the four refused connections are not counted as players.
  EXPECT_EQ(count->number, 1);
}

TEST_F(RoomServerTest, ARogueGuestsFaultsAreEachDroppedWithOneLogLineAndNeverRelayed) {
  options.maxFaults = 1000;  // one guest goes through the whole table
  StartRoom();
  Account ra, wa;
  auto& rogue = SignedInGuest(&ra);
  ASSERT_TRUE(rogue.JoinOrCreate());
  auto& witness = SignedInGuest(&wa);
  ASSERT_TRUE(witness.JoinOrCreate());
  // Both guests must share a room. Otherwise the witness would receive nothing whatever the server
  // did, and the checks below would pass without testing relaying.
  ASSERT_EQ(witness.roomName(), rogue.roomName());
  // View ids are derived from the actor number: actor 2 gets view 2001. The streaming case below
  // relies on the two guests' ids being different.
  const std::int32_t rogueView = rogue.actor() * 1000 + 1, witnessView = witness.actor() * 1000 + 1;
  rogue.Instantiate(rogueView, "car");
  witness.Instantiate(witnessView, "car");
  ASSERT_TRUE(witness.WaitForOp(Op::Instantiated, 1000));
  ASSERT_TRUE(rogue.WaitForOp(Op::Instantiated, 1000));
  const std::int32_t other = wa.number();
  const float nan = std::numeric_limits<float>::quiet_NaN();

  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // The lambdas capture locals by reference and run later in the loop, so those locals must
  // outlive the table. The identity cases use the witness's real number, so the id itself is valid
  // and only the sender is wrong.
  const std::vector<Case> cases = {
      {"19 naming another id", [&] { rogue.Raise(Code(A::gameOver), ReportFor(other)); }},
      {"27 naming another id", [&] { rogue.Raise(Code(A::rank), RealtimeValue{std::vector<std::int32_t>{other, 2}}); }},
      {"28 naming another id", [&] { rogue.Raise(Code(A::positionStart), RealtimeValue{other}); }},
      {"12 naming another id", [&] { rogue.Raise(Code(A::playerWrecked), RealtimeValue{other}); }},
      {"ID property naming another id",
       [&] { rogue.SetProperties({{std::string("ID"), std::to_string(other)}, {std::string("name"), std::string("x")}}); }},
      {"3 naming Main Camera", [&] { rogue.Raise(Code(A::deleteCollider), RealtimeValue{std::string("\"Main Camera\"")}); }},
      {"a truncated frame", [&] { rogue.SendRaw({static_cast<std::uint8_t>(Op::RaiseEvent), 28, 1, 7}); }},
      {"an unknown operation", [&] { rogue.SendRaw({0xEE, 1, 2, 3}); }},
      {"a 1 MiB event", [&] { rogue.Raise(Code(A::passObstacle), RealtimeValue{std::string(1 << 20, 'x')}); }},
      {"text that is not UTF-8",
       [&] {
         // The bytes 0xff and 0xfe can never occur in UTF-8. The event is written field by field:
         // operation, event code, value tag, then the quoted text.
         rogue.SendRaw(Bytes([](WireWriter& w) {
           w.op(Op::RaiseEvent).u8(3).u8(static_cast<std::uint8_t>(eng::rt::ValueTag::Text)).text("\"\xff\xfe\"");
         }));
       }},
      {"NaN in a stream", [&] { rogue.Stream(rogueView, {eng::Vector3(nan, 0, 0)}); }},
      {"streaming another's view", [&] { rogue.Stream(witnessView, {eng::Vector3(0, 0, 5)}); }},
      {"an event no client raises", [&] { rogue.Raise(Code(A::createGame), RealtimeValue{}); }},
  };
  // Discards the messages left from joining and instantiating, so the first case is not blamed for
  // them.
  witness.Drain();
  for (const auto& c : cases) {
    ClearLog();
    c.act();
    // Waits up to 500 ms for the first log line. The further 30 ms gives a duplicate line or a
    // late relay time to appear, since the checks below are for exactly one line and no relay.
    for (int i = 0; i < 100 && LogLinesWith("dropped") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(LogLinesWith("dropped"), 1) << c.what;
    for (const auto& m : witness.Drain()) {
      EXPECT_NE(m.op, Op::Stream) << c.what;
      if (m.op == Op::Event) {
        // Events 14 and 10 may reach the witness during a case; any other code counts as a relayed
        // fault.
        EXPECT_TRUE(m.code == 14 || m.code == 10) << c.what << ": event " << int(m.code);
      }
    }
  }
  EXPECT_FALSE(rogue.disconnected());
  // A good stream still goes through.
  rogue.Stream(rogueView, {eng::Vector3(0, 0, 5)});
  EXPECT_TRUE(witness.WaitForOp(Op::Stream, 1000));
}

TEST_F(RoomServerTest, RepeatedFaultsDisconnectTheGuestAndTheServerStaysUp) {
  StartRoom();
  auto& rogue = SignedInGuest();
  // Sends exactly as many faults as the configured limit, so the last one must trigger the
  // disconnect.
  for (int i = 0; i < options.maxFaults; ++i) rogue.SendRaw({0xEE});
  for (int i = 0; i < 200 && !rogue.disconnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(rogue.disconnected());
  EXPECT_EQ(rogue.cause(), eng::rt::DisconnectCause::Misbehaved);
  EXPECT_EQ(LogLinesWith("disconnecting"), 1);
  // A fresh guest signing in and joining shows that the server still serves others after the
  // disconnect.
  auto& next = SignedInGuest();
  EXPECT_TRUE(next.JoinOrCreate());
}

TEST_F(RoomServerTest, AGuestThatVanishesMidRaceLosesItsCarAndIsReportedOutWithinAboutThreeSeconds) {
  // Shortens the countdown so the race begins well within the 3 s wait for createGame below.
  options.endlessMode.countdownSeconds = 1.0;
  StartRoom();
  Account a, b, c;
  auto& gone = SignedInGuest(&a);
  ASSERT_TRUE(gone.JoinOrCreate());
  auto& stay1 = SignedInGuest(&b);
  ASSERT_TRUE(stay1.JoinOrCreate());
  auto& stay2 = SignedInGuest(&c);
  ASSERT_TRUE(stay2.JoinOrCreate());
  gone.SetProperties(Properties(a, "gone"));
  stay1.SetProperties(Properties(b, "stay1"));
  stay2.SetProperties(Properties(c, "stay2"));
  const std::int32_t view = gone.actor() * 1000 + 1;
  gone.Instantiate(view, "car");
  ASSERT_TRUE(stay1.WaitForEvent(Code(A::createGame), 3000));
  gone.Stream(view, {eng::Vector3(0, 0, 0)});
  gone.Stream(view, {eng::Vector3(0, 0, 2600)});
  ASSERT_TRUE(stay1.WaitForOp(Op::Stream, 1000));
  // The wait above is satisfied by the first stream message. This pause lets the second position,
  // 2600, reach the server before the connection is killed; the distance check depends on it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const auto killed = Clock::now();
  gone.Kill();
  auto destroyed = stay1.WaitFor([&](const srv::GuestMessage& m) { return m.op == Op::Destroyed && m.number == view; }, 4000);
  ASSERT_TRUE(destroyed);
  auto exit = stay1.WaitForEvent(Code(A::ExitedPlayer), 1000);
  ASSERT_TRUE(exit);
  // The service's silence limit (1.5 s) plus the seat's time-to-live (1 s), with room for a
  // busy machine; never before the seat has run out.
  const double seconds = std::chrono::duration<double>(exit->received - killed).count();
  // The nominal delay is 1.5 + 1 = 2.5 s, which leaves 0.8 s of slack here. The lower bound equals
  // the seat's time alone.
  EXPECT_LT(seconds, 3.3);
  EXPECT_GT(seconds, 1.0);
  auto e = mp::ReadJsonContent<mp::exitAndDistances>(exit->value);
  ASSERT_TRUE(e && e->playerData);
  EXPECT_EQ(e->playerData->id, a.id);
  EXPECT_EQ(e->playerData->type, 2);
  EXPECT_TRUE(e->blowUP);
  EXPECT_EQ(e->playerData->distance, 3);  // 2.6 km by the server's own view of its stream
  // Three guests raced and one vanished, so the list size matches the two who stayed.
  EXPECT_EQ(e->playerData->players.size(), 2u);
  EXPECT_TRUE(stay2.WaitForEvent(Code(A::ExitedPlayer), 1000));
}

TEST_F(RoomServerTest, ALobbyLeaveFreesThePositionAndSendsTheNewRoster) {
  StartRoom();
  Account a, b;
  auto& first = SignedInGuest(&a);
  ASSERT_TRUE(first.JoinOrCreate());
  auto& second = SignedInGuest(&b);
  ASSERT_TRUE(second.JoinOrCreate());
  first.SetProperties(Properties(a, "first"));
  second.SetProperties(Properties(b, "second"));
  first.Raise(Code(A::positionStart), RealtimeValue{a.number()});
  ASSERT_TRUE(first.WaitForEvent(Code(A::positionStart), 1000));
  first.Leave(true);
  EXPECT_TRUE(first.WaitForOp(Op::RoomLeft, 1000));
  auto roster = second.WaitFor(
      [](const srv::GuestMessage& m) {
        // The code is tested first, so the text is read only for event 10. An empty list is
        // rejected because it would lack the name trivially, and rosters still naming the departed
        // guest are skipped until a newer one arrives.
        return m.op == Op::Event && m.code == 10 && *mp::TextContent(m.value) != "[]" &&
               mp::TextContent(m.value)->find("\"name\":\"first\"") == std::string::npos;
      },
      1000);
  EXPECT_TRUE(roster);
  auto& third = SignedInGuest();
  ASSERT_TRUE(third.JoinOrCreate());
  EXPECT_EQ(third.roomName(), second.roomName());
}

TEST_F(RoomServerTest, ASeatKeptForItsTimeToLiveCanBeTakenBackOnlyByItsOwnUser) {
  StartRoom();
  Account a;
  auto& first = SignedInGuest(&a);
  ASSERT_TRUE(first.JoinOrCreate());
  const std::string name = first.roomName();
  const int actor = first.actor();
  // Keeps the room occupied while the first guest is away.
  auto& stay = SignedInGuest();
  ASSERT_TRUE(stay.JoinOrCreate());
  first.Leave(true);
  ASSERT_TRUE(first.WaitForOp(Op::RoomLeft, 1000));

  auto& stranger = SignedInGuest();
  // The stranger tries first, while the seat is still held, so the refusal is due to identity and
  // not to an expired seat. Both attempts must fit within the seat's time to live, so a delay
  // added here could make the owner's rejoin fail.
  stranger.SendRaw(Bytes([&](WireWriter& w) { w.op(Op::RejoinRoom).text(name); }));
  EXPECT_TRUE(stranger.WaitForOp(Op::JoinRandomFailed, 1000));

  std::vector<std::uint8_t> rejoin = Bytes([&](WireWriter& w) { w.op(Op::RejoinRoom).text(name); });
  first.SendRaw(rejoin);
  auto back = first.WaitForOp(Op::RoomJoined, 1000);
  ASSERT_TRUE(back);
  // The same actor number shows that the old seat was resumed; joining as a newcomer would not
  // prove that.
  EXPECT_EQ(back->number, actor);
  EXPECT_EQ(back->text, name);
}

/*
 * Checks the online result page: its score figures, place badge and title, player cards, the
 * recording of a race and the freeze of the game. The fixture loads a small scene offline, then
 * marks the room as multiplayer and writes the roster, the list of players who are out and the
 * distances straight into the room controller. Activating the result canvas makes the page read
 * that state and build its cards, which the tests read back from the object tree. The later tests
 * feed room events or a disconnection to the controller instead, so that the page opens by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/ArrangePlayers.h"
#include "online/result/Rank.h"
#include "online/result/ResultPageManager.h"
#include "online/room/ServerHandler.h"
#include "platform/net/RealtimeValue.h"
#include "platform/engine/Input.h"
#include "platform/ui/canvas/Text.h"
#include "run/hud/GUIController.h"
#include "scenes/templates/ResultPage.h"
#include "shell/MainMenuController.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"
#include "support/EngineFixture.h"

using namespace eng;
using gameOver = ResultPageManager::gameOver;

namespace {

// The result page in a scene with the room controller, the standings, the HUD's distance and
// the statistics cache. The room state is written by the test; nothing connects.
struct ResultPage : testsupport::EngineTest {
  // The online flag is false while the scene loads and runs its first frame, so the controller
  // starts solo and opens no connection; multiplayer is switched on only afterwards. The profile
  // is static and is forgotten first, so that no statistics come over from an earlier test.
  void SetUp() override {
    EngineTest::SetUp();
    Profile::Forget();
    MainMenuController::isOnline = false;
    scenes::RegisterResultPageTemplates(engine());
    engine().RegisterScene(2, "Gameplay", [] {
      GameObject::Create("ServerHandler")->AddComponent<ServerHandler>()->Result_Canvas = scenes::BuildResultPage();
      scenes::BuildStandingsStrip(GameObject::Create("Ranking"));
      GameObject::Create("HUD")->AddComponent<GUIController>();
    });
    GameObject* services = GameObject::Create("Services");
    // Kept across scene loads, so the cache pointer stays valid when scene 2 is loaded here and
    // when a test reloads it.
    DontDestroyOnLoad(services);
    cache = services->AddComponent<UserDataInit>();
    engine().LoadSceneNow(2);
    Frames(1);
    room = ServerHandler::instance.get();
    ASSERT_TRUE(room && room->Result_Canvas);
    room->multiplayer = true;  // an online race from here on, without a connection
    room->myMockData.id = "101";
    room->carName = "me";
    // This distance is worth 345 points, the score expected by the recording test.
    GUIController::instance->distanceDBL = 3.456;
    // The counter is static and keeps growing from test to test, so tests compare with this
    // starting value and not with zero.
    recordedBefore = ResultPageManager::racesRecorded;
  }
  void TearDown() override {
    // Releases the key even if an assertion stopped a test while it was held down.
    Input::SetKey(KeyCode::Escape, false);
    Profile::Forget();
    EngineTest::TearDown();
  }
  void Roster(const std::vector<std::string>& ids) {
    room->players.clear();
    for (const auto& id : ids) {
      ServerHandler::player p;
      p.id = id;
      p.name = "p" + id;
      room->players.push_back(p);
    }
  }
  // The order of calls is the order of leaving, and the page reads it from the end. The types used
  // here are 1 for out of fuel, 2 for wrecked and 3 for a blast.
  void Out(int id, int type, int km) {
    room->gameData.defeatedPlayer.push_back({"p" + std::to_string(id), id, type, km, ""});
    room->gameData.defeatedId.push_back(id);
  }
  // The page builds its cards in the frame after activation. On a canvas that is already active
  // this call does not open it anew.
  ResultPageManager* Show() {
    room->Result_Canvas->SetActive(true);
    Frames(1);
    return ResultPageManager::instance.get();
  }
  struct Card {
    std::string templ, name, place, distance;
    int slot;
    bool coloured;
  };
  // The cards on the page, each with the slot it stands in.
  std::vector<Card> Cards() {
    // Reads the cards by child position: under a card's body, child 5 is the name, 6 the distance,
    // 2 holds the place and 1 the colour bars. A change in the template's child order has to be
    // repeated here.
    std::vector<Card> out;
    ResultPageManager* page = ResultPageManager::instance.get();
    Transform* cards = page->playerObjects->transform();
    Transform* slots = page->playerLocations->transform();
    for (int i = 0; i < cards->childCount(); ++i) {
      Transform* card = cards->GetChild(i);
      Transform* body = card->GetChild(0);
      Card c;
      c.templ = card->gameObject()->name();
      c.name = body->GetChild(5)->GetComponent<Text>()->text();
      c.place = body->GetChild(2)->GetChild(0)->GetComponent<Text>()->text();
      c.distance = body->GetChild(6)->GetComponent<Text>()->text();
      // Stays -1 for a card that stands in none of the slots, since the positions must match
      // exactly.
      c.slot = -1;
      for (int s = 0; s < slots->childCount(); ++s)
        if (slots->GetChild(s)->localPosition() == card->localPosition()) c.slot = s;
      // One enabled bar image is enough to count the card as coloured, whichever colour it is.
      c.coloured = false;
      for (int b = 0; b < body->GetChild(1)->childCount(); ++b)
        c.coloured = c.coloured || body->GetChild(1)->GetChild(b)->GetComponent<Image>()->enabled();
      out.push_back(c);
    }
    return out;
  }

  ServerHandler* room = nullptr;
  UserDataInit* cache = nullptr;
  int recordedBefore = 0;
};

TEST(ResultFigures, TheScoreIsAHundredAKilometreAndTenAPointEachCutTowardZero) {
  // 3.456 km gives 345.6, cut to 345, and 12.5 points give 125, so the sum is 470.
  EXPECT_EQ(470, ResultPageManager::Score(3.456, 12.5f));
  // Negative and NaN figures count as zero, so a bad distance cannot lower a total or reach an
  // integer conversion.
  EXPECT_EQ(0, ResultPageManager::Score(-1, -3));
  EXPECT_EQ(0, ResultPageManager::Score(NAN, NAN));
}

TEST(ResultFigures, TheLevelRisesAtFiveTenAndTwentyThousandPoints) {
  // The pairs sit on both sides of each limit: the limit itself already belongs to the higher
  // level.
  const std::pair<int, int> cases[] = {{4999, 1}, {5000, 2}, {9999, 2}, {10000, 3}, {19999, 3}, {20000, 4}};
  for (auto [score, level] : cases) EXPECT_EQ(level, ResultPageManager::getLevel(score)) << score;
}

TEST_F(ResultPage, TheBadgeTableShowsOnePlaceAtATimeAndTheTitleOfItsKind) {
  Show();
  Rank* rank = Rank::instance.get();
  ASSERT_NE(nullptr, rank);
  struct Case {
    int rank, type, badge;
    const char* title;
  };
  // The place picks the badge and the type picks the title, independently of each other. Type 0 is
  // the survivor, and a place of -1 also gets badge one.
  const Case cases[] = {
      {1, 0, 1, "SURVIVED"},  // the plugin's place 0: the winner, still racing
      {-1, 0, 1, "SURVIVED"},
      {2, 2, 2, "TOTALLY WRECKED"},
      {3, 1, 3, "OUT OF FUEL"},
      {4, 3, 4, "NUCLEAR BLAST"},
  };
  GameObject* badges[4] = {rank->rank1.get(), rank->rank2.get(), rank->rank3.get(), rank->rank4.get()};
  for (const Case& c : cases) {
    rank->setRanking(c.rank, c.type);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i == c.badge - 1, badges[i]->activeSelf()) << c.rank << " badge " << i + 1;
    EXPECT_EQ(c.title, rank->titleText()) << c.rank;
  }
  // Out of range: no badge change, and an unknown kind keeps the title.
  rank->setRanking(7, 9);
  EXPECT_TRUE(badges[3]->activeSelf());
  EXPECT_EQ("NUCLEAR BLAST", rank->titleText());
}

TEST_F(ResultPage, OpeningThePageRecordsTheRaceOnceAndARefreshOrASecondShowAddsNothing) {
  cache->onlineTotalScore = 100;
  cache->totalDistOnline = 1;
  cache->mostDistOnline = 5;
  Roster({"101", "102"});
  ResultPageManager* page = Show();
  ASSERT_NE(nullptr, page);
  // The race adds 345 to the total of 100 and 3.456 to the distance of 1, giving 445 and 4.456.
  // The best distance stays 5 because 3.456 is shorter.
  EXPECT_EQ(345, page->scoreInt);
  EXPECT_EQ(445, cache->onlineTotalScore);
  EXPECT_NEAR(4.456, cache->totalDistOnline, 1e-9);
  EXPECT_EQ(5, cache->mostDistOnline);  // not beaten
  EXPECT_EQ(345, cache->onlineHighScore);
  EXPECT_EQ(recordedBefore + 1, ResultPageManager::racesRecorded);
  ASSERT_TRUE(Profile::Instance().Offline);
  // The offline profile holds only the 345 added by this race, while the cache holds the full
  // total of 445.
  EXPECT_EQ(345, Profile::Instance().Offline->OnlineTotalScore->LocalValue);
  EXPECT_EQ("345", page->score->text());

  // Another player leaves, the page is refreshed, then hidden and shown again. None of these may
  // record the race a second time, or the totals would grow with each exit.
  Out(102, 2, 1);
  Roster({"101"});
  page->ResetResult();
  room->Result_Canvas->SetActive(false);
  Show();
  EXPECT_EQ(445, cache->onlineTotalScore);
  EXPECT_NEAR(4.456, cache->totalDistOnline, 1e-9);
  EXPECT_EQ(recordedBefore + 1, ResultPageManager::racesRecorded);
  EXPECT_EQ(345, Profile::Instance().Offline->OnlineTotalScore->LocalValue);
}

TEST_F(ResultPage, TheSavePostsNothingWithoutAClockYetKeepsTheStatisticsAndNeedsNoPage) {
  RaceFigures f;
  f.score = 1200;
  f.speedRecord = 180;
  f.onlineRunTries = 3;
  f.onlineHighScore = 1200;
  f.mostDistance = 2.5;
  f.totalDistance = 7.25;
  // The page is destroyed before the save, which is static and must work from the figures alone.
  Destroy(room->Result_Canvas.get());
  Frames(1);
  // No value for the clock means that nothing is posted, yet the figures are still kept locally.
  ResultPageManager::SaveWithClock(f, std::nullopt);
  ResultPageManager::SaveWithClock(f, std::nullopt);
  ASSERT_TRUE(Profile::Instance().Offline);
  const OfflineProfile& p = *Profile::Instance().Offline;
  // The score is added up, 1200 twice, whereas the record, the tries and the total distance are
  // stored as given: two saves leave the tries at 3 and the distance at 7.25.
  EXPECT_EQ(2400, p.OnlineTotalScore->LocalValue);  // each recorded race once
  EXPECT_EQ(180, p.SpeedRecord->LocalValue);
  EXPECT_EQ(3, p.OnlineRunTries->LocalValue);
  EXPECT_FLOAT_EQ(7.25f, p.TotalDistOnline->LocalValue);
  EXPECT_TRUE(p.isDirty);  // unsent until a push answers
  EXPECT_TRUE(ResultPageManager::saveSettled);
}

TEST_F(ResultPage, ThePageFreezesTheGameOnTheRealClockAndEscapeReloadsTheSceneAtFullSpeed) {
  Roster({"101"});
  Show();
  Frames(12);  // 0.2 s
  EXPECT_EQ(0, Time::timeScale());
  // A frozen game still answers the place (the local standings: there is no room).
  EXPECT_GT(ResultPageManager::resultsShown, 0);
  // A Ref turns false once its object is destroyed, which shows that the scene was really
  // reloaded; the plain room pointer dangles from then on.
  Ref<ServerHandler> before = room;
  Input::SetKey(KeyCode::Escape, true);
  Frames(2);
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_FALSE(before);
  ASSERT_TRUE(ServerHandler::instance);
  EXPECT_EQ(1, Time::timeScale());
}

TEST_F(ResultPage, TheLastPlayerLeftGetsTheSurvivorCardAndTheOthersFollowLatestOutFirst) {
  // Player 104 leaves first and 102 last, so 102 is second and 104 fourth, right behind the
  // survivor.
  Out(104, 1, 2);
  Out(103, 3, 3);
  Out(102, 2, 4);
  Roster({"101"});
  room->IDs = {"101", "102"};
  room->distances = {9};  // shorter than the ids: a missing entry shows 0
  room->intervalPlayer = {"102", "101"};
  Show();
  const auto cards = Cards();
  ASSERT_EQ(4u, cards.size());
  EXPECT_EQ("Player_survived(Clone)", cards[0].templ);
  EXPECT_EQ(0, cards[0].slot);
  EXPECT_EQ("1st", cards[0].place);
  EXPECT_EQ("p101", cards[0].name);
  EXPECT_EQ("9", cards[0].distance);
  EXPECT_TRUE(cards[0].coloured);
  // The card template follows the type of exit: 2 for 102, 3 for 103 and 1 for 104.
  const char* templ[3] = {"Player_wrecked(Clone)", "Player_blast(Clone)", "Player_Feul(Clone)"};
  const char* names[3] = {"p102", "p103", "p104"};
  const char* places[3] = {"2nd", "3rd", "4th"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(templ[j], cards[1 + j].templ);
    EXPECT_EQ(1 + j, cards[1 + j].slot);
    EXPECT_EQ(names[j], cards[1 + j].name);
    EXPECT_EQ(places[j], cards[1 + j].place);
    EXPECT_FALSE(cards[1 + j].coloured);
  }
}

TEST_F(ResultPage, APageLeftEarlyWithTwoStillRacingKeepsAnEmptySlotBeforeTheDefeated) {
  Out(101, 2, 1);  // the local player is out
  Roster({"102", "103"});
  // The local player is still listed here but is out, so only 102 and 103 get racing cards.
  room->intervalPlayer = {"101", "102", "103"};
  Show();
  const auto cards = Cards();
  ASSERT_EQ(3u, cards.size());
  EXPECT_EQ("Player_inGame(Clone)", cards[0].templ);
  EXPECT_EQ("Player_inGame(Clone)", cards[1].templ);
  EXPECT_EQ(0, cards[0].slot);
  EXPECT_EQ(1, cards[1].slot);
  EXPECT_EQ("p102", cards[0].name);
  // With two still racing, slot 2 stays empty and the defeated start at slot 3. The place counts
  // players and not slots, so this card still reads third.
  EXPECT_EQ(3, cards[2].slot);
  EXPECT_EQ("3rd", cards[2].place);
  EXPECT_TRUE(cards[2].coloured);
  EXPECT_FALSE(cards[0].coloured || cards[1].coloured);
}

TEST_F(ResultPage, MoreDefeatedThanSlotsOrAnEmptyRosterLeaveNoCardOutsideTheSlots) {
  // Seven are out and three are racing: the racers fill slots 0 to 2, slot 3 is the gap, and only
  // slot 4 is left for one of the seven.
  for (int id = 102; id <= 108; ++id) Out(id, 2, 1);
  Roster({"101", "109", "110"});
  Show();
  auto cards = Cards();
  EXPECT_EQ(4u, cards.size());  // slots 0 to 2 and 4
  for (const auto& c : cards) EXPECT_GE(c.slot, 0);
  Roster({});
  // With nobody racing there is no gap, so the five slots go to 108 down to 104 and the other two
  // get no card.
  ResultPageManager::instance->ResetResult();
  Frames(1);
  cards = Cards();
  ASSERT_EQ(5u, cards.size());  // the latest five out, from slot 0
  EXPECT_EQ(0, cards[0].slot);
  EXPECT_EQ("p108", cards[0].name);
  EXPECT_EQ("1st", cards[0].place);
}

TEST_F(ResultPage, ABotRaceTheLocalPlayerWonShowsBadgeOneAndBothCardsWithTheLocalAvatar) {
  // In a bot race the cards come from the two names and botLost; no roster or list of defeated
  // players is filled in.
  room->botMode = true;
  room->botLost = true;
  room->botName = "BOT";
  cache->avatarString = "";
  Show();
  const auto cards = Cards();
  ASSERT_EQ(2u, cards.size());
  EXPECT_EQ("Player_survived(Clone)", cards[0].templ);
  EXPECT_EQ("me", cards[0].name);
  EXPECT_TRUE(cards[0].coloured);  // the local player's role, whatever its account id
  EXPECT_EQ("BOT", cards[1].name);
  EXPECT_EQ(1, cards[1].slot);
  EXPECT_EQ("2nd", cards[1].place);
  EXPECT_FALSE(cards[1].coloured);
  EXPECT_EQ(1, Rank::instance->shownRank());
  EXPECT_EQ("SURVIVED", Rank::instance->titleText());
}

TEST_F(ResultPage, ABotRaceLostByAWreckShowsBadgeTwoAndTheBotsCardFirst) {
  room->botMode = true;
  room->botLost = false;
  // The local player lost, so kindLoose supplies the title: 2 is the wreck.
  room->kindLoose = 2;
  room->botName = "BOT";
  Show();
  const auto cards = Cards();
  ASSERT_EQ(2u, cards.size());
  EXPECT_EQ("BOT", cards[0].name);
  EXPECT_EQ("me", cards[1].name);
  EXPECT_TRUE(cards[1].coloured);
  EXPECT_EQ(2, Rank::instance->shownRank());
  EXPECT_EQ("TOTALLY WRECKED", Rank::instance->titleText());
}

// The exit event as the room plugin sends it.
std::string ExitEvent(const std::string& id, int type, const std::vector<std::string>& roster) {
  // The roster holds the players still racing, and the one who leaves is named beside it. The ids
  // 102 and 103 become two entries with one comma between them, and an empty roster becomes an
  // empty array. Ids are inserted without escaping, so callers pass plain digits.
  std::string players = "[";
  for (std::size_t i = 0; i < roster.size(); ++i)
    players += (i ? "," : "") + std::string(R"({"name":"p)") + roster[i] + R"(","id":")" + roster[i] + R"("})";
  players += "]";
  return R"({"playerData":{"players":)" + players + R"(,"name":"p)" + id + R"(","id":")" + id + R"(","type":)" +
         std::to_string(type) + R"(,"distance":3,"avatar":""},"IDs":[],"distances":[],"blowUP":false})";
}

TEST_F(ResultPage, TheRoomsExitsOpenThePageOnceRefreshItAndTheRankAnswerSetsTheBadge) {
  Roster({"101", "102", "103"});
  room->gameStarted = true;
  // The local player's own exit opens the page; the exit of 102 that follows reaches a page
  // already open and only refreshes it.
  room->OnEvent(11, RealtimeValue{ExitEvent("101", 2, {"102", "103"})}, 1);
  Frames(1);
  ASSERT_TRUE(room->Result_Canvas->activeSelf());
  room->OnEvent(11, RealtimeValue{ExitEvent("102", 1, {"103"})}, 1);
  Frames(1);
  EXPECT_EQ(recordedBefore + 1, ResultPageManager::racesRecorded);
  EXPECT_EQ(3u, Cards().size());  // one racing, two out
  // An answer outside the places is dropped; a good one shows its badge.
  const int before = Rank::instance->shownRank();
  room->OnEvent(27, RealtimeValue{std::vector<std::int32_t>{7, 2}}, 1);
  EXPECT_EQ(before, Rank::instance->shownRank());
  // The room counts places from zero, so 2 shows badge three; the second number is the type, here
  // the wreck.
  room->OnEvent(27, RealtimeValue{std::vector<std::int32_t>{2, 2}}, 1);
  EXPECT_EQ(3, Rank::instance->shownRank());
  EXPECT_EQ("TOTALLY WRECKED", Rank::instance->titleText());
}

TEST_F(ResultPage, ARaceCutOffFromTheRoomOpensThePageWithTheLocalStandingsPlace) {
  Roster({"101", "102", "103"});
  // The car furthest along z leads, so 101 at 600 is second behind 102 at 900.
  for (auto [id, z] : {std::pair{"102", 900.0f}, {"101", 600.0f}, {"103", 300.0f}}) {
    GameObject* car = GameObject::Create(std::string("car") + id);
    car->transform()->setPosition({0, 0, z});
    room->playersArray.insert(id, car);
  }
  room->gameStarted = true;
  // The place must be taken now: with the other two cars destroyed, a later count would put the
  // local player first.
  room->OnDisconnected(rt::DisconnectCause::ServerShutdown);
  // The remote cars go with the room; the place is the one of the moment the room was lost.
  for (const char* id : {"102", "103"}) Destroy(room->playersArray.find(id)->second.get());
  // The page may open some frames after the loss, so the test waits for up to 120 frames.
  ASSERT_TRUE(FramesUntil([&] { return room->Result_Canvas->activeSelf(); }, 120));
  Frames(2);
  EXPECT_EQ(2, Rank::instance->shownRank());
  EXPECT_EQ(recordedBefore + 1, ResultPageManager::racesRecorded);
}

TEST_F(ResultPage, WithoutTheRoomsAnswerAPlayerWhoIsOutIsPlacedByTheOrderOfLeaving) {
  // The first of three to leave is third, the next second and the last first, which puts 101 in
  // second place.
  Out(102, 2, 1);
  Out(101, 2, 1);  // the local player, second out of three
  Out(103, 3, 1);
  Roster({});
  Show();
  EXPECT_EQ(2, Rank::instance->shownRank());
}

}  // namespace

// The level timeline and the wave schedule in the gameplay scene: the alarm, the wave start and
// end sequences, boosting through a wave level, the ends of the level tables, the wave margin
// table, and who applies a level in an online race and a bot race.
#include <gtest/gtest.h>

#include "online/ArrangePlayers.h"
#include "run/wave/AudioTimeManager.h"
#include "run/GameplaySceneFixture.h"
#include "run/wave/WaveExplosion.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

class Timeline : public GameplaySceneTest {
 public:
  // The scene with its own tables replaced before the first frame.
  void Start(std::vector<float> durations) {
    LoadGameplay();
    run().timeToNextLevel = std::move(durations);
    Frames(1);
    ASSERT_NE(nullptr, car());
    ASSERT_NE(nullptr, wave());
  }
  WaveExplosion* wave() { return WaveExplosion::Instance(); }
  void Seconds(float s) { Frames(FramesFor(s)); }
};

TEST_F(Timeline, WaveLevelSoundsTheAlarmSendsTheWaveAndTheNextLevelCallsItOff) {
  Start({1, 12, 30});
  ZEP_GameplayHandler& gh = run();
  Seconds(1.05f);
  ASSERT_EQ(1, gh.gameLevel);
  EXPECT_TRUE(gh.waveAlarmEffect->isPlaying());
  EXPECT_TRUE(wave()->alarmLights->activeSelf());
  EXPECT_TRUE(gh.wavePreEffect->isPlaying());
  EXPECT_FLOAT_EQ(5, wave()->speedDiff);
  EXPECT_FALSE(wave()->isWaveMoving);  // the music comes first

  // The scene's waits (2, 1, 2, 1 s) send the wave 6 s into the level.
  Seconds(6.2f);
  EXPECT_FALSE(wave()->alarmLights->activeSelf());  // 5 s after the alarm
  EXPECT_TRUE(wave()->isWaveMoving);
  EXPECT_TRUE(gh.stateWaveOn->isPlaying());
  EXPECT_FALSE(gh.stateNormal->isPlaying());
  Seconds(5);
  EXPECT_EQ(1, gh.endWave);  // the start sequence ran to its end, 10 s into the level

  // Level 2 calls the wave off and brings the normal music back.
  Seconds(1.2f);
  ASSERT_EQ(2, gh.gameLevel);
  EXPECT_FALSE(wave()->isWaveMoving);
  EXPECT_EQ(WaveExplosion::kOff, wave()->status());
  EXPECT_FALSE(gh.waveAlarmEffect->isPlaying());
  Seconds(8.6f);
  EXPECT_TRUE(gh.stateNormal->isPlaying());
  Seconds(4.5f);
  EXPECT_FALSE(gh.stateWaveOn->isPlaying());
  EXPECT_FALSE(gh.waveEffect->isPlaying());
}

TEST_F(Timeline, BoostingThroughAWaveLevelSkipsItsRulesButNotTheNextLevelsEnd) {
  Start({1, 3, 30});
  ZEP_GameplayHandler& gh = run();
  Seconds(0.9f);
  car()->boostStatus = ZEP_PlayerHandler::BoostStatus::boost;
  Seconds(0.3f);
  ASSERT_EQ(1, gh.gameLevel);
  car()->boostStatus = ZEP_PlayerHandler::BoostStatus::normal;
  EXPECT_FALSE(gh.waveAlarmEffect->isPlaying());
  EXPECT_FLOAT_EQ(0, wave()->speedDiff);
  Seconds(3);
  ASSERT_EQ(2, gh.gameLevel);
  EXPECT_FALSE(wave()->isWaveMoving);
  // The wave end sequence runs even though no wave came.
  Seconds(2.2f);
  EXPECT_TRUE(gh.stateWavePreOff->isPlaying());
  EXPECT_FLOAT_EQ(5, wave()->speedDiff);
  Seconds(6);
  EXPECT_FALSE(wave()->isWaveMoving);
}

TEST_F(Timeline, WaveCalledOffBeforeItMovesIsNotSent) {
  Start({1, 2, 30});
  Seconds(3.2f);
  ASSERT_EQ(2, run().gameLevel);
  Seconds(6);  // past the point where level 1's sequence would have sent it
  EXPECT_FALSE(wave()->isWaveMoving);
}

TEST_F(Timeline, WaveMarginFollowsTheLevelTableAndLevelsOutsideItChangeNothing) {
  Start({1000});
  const float table[20] = {0, 5, 5, 7, 8, 8, 9, 10, 11, 12, 13, 15, 16, 18, 19, 21, 22, 25, 28, 40};
  for (int level = 0; level < 20; ++level) {
    run().gemeLevelType(level, false);
    EXPECT_FLOAT_EQ(table[level], wave()->speedDiff) << level;
  }
  for (int level : {20, 21, -1}) {
    wave()->speedDiff = -3;
    run().gemeLevelType(level, false);
    EXPECT_FLOAT_EQ(-3, wave()->speedDiff) << level;
  }
}

TEST_F(Timeline, LastLevelRepeatsWithItsOwnDuration) {
  Start(std::vector<float>(20, 0.05f));
  Seconds(3);
  EXPECT_EQ(19, run().gameLevel);
  EXPECT_FLOAT_EQ(290, car()->maxSpeed);
}

TEST_F(Timeline, ShortTablesAreBoundedAndReported) {
  // A speed table shorter than the levels the timeline applies: those levels keep the top
  // speed and are reported once each, never read past the table.
  LoadGameplay();
  run().timeToNextLevel = {0.3f, 0.3f, 0.3f};
  run().levelSpeed = {100, 110};
  LogCapture log;
  Frames(1);
  Seconds(3);
  EXPECT_EQ(2, run().gameLevel);
  EXPECT_EQ(1, log.Count("levelSpeed has no entry for level 2"));
  EXPECT_FALSE(log.Contains("Exception")) << log.Joined();

  // No durations at all: the run stays on level 0.
  LoadGameplay();
  run().timeToNextLevel.clear();
  log.Clear();
  Frames(1);
  Seconds(2);
  EXPECT_EQ(0, run().gameLevel);
  EXPECT_TRUE(log.Contains("level durations")) << log.Joined();
}

// ---- online race and bot race -----------------------------------------------------------

class OnlineTimeline : public Timeline {
 public:
  // An online race of two: the local player "7" (car "Me") and player "9".
  void StartRace(float otherZ) {
    MainMenuController::isOnline = true;
    LoadGameplay();
    Frames(1);
    room = ServerHandler::instance.get();
    room->carName = "Me";
    room->myMockData.id = "7";
    room->players = {{}, {}};
    room->players[0].id = "7";
    room->players[0].name = "Seven";
    room->players[1].id = "9";
    room->players[1].name = "Nine";
    mine = run().SpawnPlayer(0, true, 7, 1);
    ASSERT_NE(nullptr, mine);
    other = GameObject::Create("Other");
    other->transform()->setPosition({3, 0.5f, otherZ});
    room->playersArray["7"] = mine->gameObject();
    room->playersArray["9"] = other;
    standings = GameObject::Create("Standings")->AddComponent<ArrangePlayers>();
    Frames(1);
    standings->sortPlayers();
  }
  ServerHandler* room = nullptr;
  ZEP_PlayerHandler* mine = nullptr;
  GameObject* other = nullptr;
  ArrangePlayers* standings = nullptr;
};

TEST_F(OnlineTimeline, OnlyTheLastPlayersClientAppliesTheLevel) {
  StartRace(100);  // the other car leads: the local player is last
  ASSERT_EQ(7, standings->lastPlayerID());
  run().gameLevel = 1;
  run().GameLevels();
  EXPECT_FLOAT_EQ(5, wave()->speedDiff);
  Seconds(6.5f);
  EXPECT_TRUE(wave()->isWaveMoving);

  // The other car falls behind: the rank watch hands the wave on.
  LogCapture log;
  other->transform()->setPosition({3, 0.5f, -100});
  standings->sortPlayers();
  Seconds(1.2f);
  EXPECT_TRUE(log.Contains("change Last Player"));
  EXPECT_FALSE(wave()->isWaveMoving);
}

TEST_F(OnlineTimeline, AClientWhosePlayerIsNotLastOnlySoundsTheAlarm) {
  StartRace(-100);
  ASSERT_EQ(9, standings->lastPlayerID());
  run().gameLevel = 1;
  run().GameLevels();
  EXPECT_TRUE(run().waveAlarmEffect->isPlaying());
  EXPECT_FLOAT_EQ(0, wave()->speedDiff);
  Seconds(7);
  EXPECT_FALSE(wave()->isWaveMoving);
}

TEST_F(OnlineTimeline, BotBehindOnAWaveLevelMayLoseAtOnceWithoutAnyMarginChange) {
  MainMenuController::isOnline = true;
  LoadGameplay();
  Frames(1);
  room = ServerHandler::instance.get();
  room->botMode = true;
  room->carName = "Me";
  mine = run().SpawnPlayer(0, true, 7, 1);
  ASSERT_NE(nullptr, mine);
  GameObject::Create("Bot_Car(Clone)")->transform()->setPosition({3, 0.5f, -50});
  ASSERT_TRUE(run().botIsSecond());
  // One draw in four loses the bot; the draws are the run's seeded ones.
  for (int i = 0; i < 40 && !room->botLost; ++i) run().gameLevelState(5, 1, true, true, false);
  EXPECT_TRUE(room->botLost);
  EXPECT_EQ(3, room->kindLoose);
  EXPECT_TRUE(run().resultPanel->activeSelf());
  EXPECT_FLOAT_EQ(0, wave()->speedDiff);
}

}  // namespace

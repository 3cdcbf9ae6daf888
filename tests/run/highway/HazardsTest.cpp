// Wreck rows, smoke columns and holes: when and where the spawner places them, the bounds on
// what the room sends, and what a wreck or a hole does to the game's car.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "online/ArrangePlayers.h"
#include "run/highway/DamagedCarSpawner.h"
#include "run/HudFixture.h"
#include "run/PlayerCarFixture.h"
#include "run/highway/RoadHazards.h"
#include "run/wave/WaveExplosion.h"
#include "platform/scene/Animator.h"
#include "scenes/templates/Hazards.h"

using namespace eng;

namespace {

// ---- the spawner's rules, on a car without physics -----------------------------------------

class Spawner : public hudtest::HudWorld {
 public:
  // The sink captures this fixture, so it may live no longer than the test does. Other log types
  // are ignored, which lets a test treat an empty list as "no warning was given".
  void SetUp() override {
    HudWorld::SetUp();
    logId_ = Debug::AddSink([this](LogType t, const std::string& m) {
      if (t == LogType::Warning) warnings.push_back(m);
    });
  }
  // The sink goes first: its lambda writes to warnings through this, and must not be called once
  // the fixture is destroyed. Warnings logged by the base teardown are therefore not collected.
  void TearDown() override {
    Debug::RemoveSink(logId_);
    HudWorld::TearDown();
  }
  // Chunks start switched off and far behind, so an active chunk is one the spawner has placed.
  // With these distances a row begins 500 m ahead and its places lie 160 + 20 = 180 m apart.
  // Make(0) gives a spawner with an empty chunk list.
  DamagedCarSpawner* Make(int chunks) {
    auto* s = GameObject::Create("DamagedCarSpawner")->AddComponent<DamagedCarSpawner>();
    for (int i = 0; i < chunks; ++i) {
      GameObject* c = GameObject::Create("Chunk" + std::to_string(i));
      c->transform()->setPosition({0, -50, -1000});
      c->SetActive(false);
      s->lowLevelChunks.emplace_back(c);
    }
    s->distanceToCar = 500;
    s->distanceToNextChunkLow = 160;
    s->safeDistanceToNextChank = 20;
    return s;
  }
  // z of every chunk that is out, by index (nothing for a chunk that is off).
  static std::vector<std::pair<int, float>> Out(DamagedCarSpawner* s) {
    // The result follows the chunk index, not the order of placing, so a test that picks chunks at
    // random has to sort the z values itself.
    std::vector<std::pair<int, float>> out;
    for (size_t i = 0; i < s->lowLevelChunks.size(); ++i)
      if (s->lowLevelChunks[i]->activeSelf()) out.emplace_back(static_cast<int>(i), s->lowLevelChunks[i]->transform()->position().z);
    return out;
  }
  std::vector<std::string> warnings;

 private:
  int logId_ = 0;
};

// The limit is strict: 125 gives no column and 125.1 gives one. With the car at z 1000, the
// accepted range of 1400 to 1499 means 400 to 499 m ahead, and x must be one of four fixed
// roadside places.
TEST_F(Spawner, SmokeColumnsRiseBesideTheRoadAboveTheirSpeed) {
  engine().RegisterPrefab("Smoke", [](GameObject&) {});
  DamagedCarSpawner* s = Make(0);
  s->smokePrefab.push_back(engine().FindPrefab("Smoke"));
  MoveCarTo(1000);
  car->speed = 125;
  s->SmokeObjectSpawner();
  Frames(1);
  EXPECT_EQ(nullptr, GameObject::Find("Smoke(Clone)"));
  car->speed = 125.1f;
  s->SmokeObjectSpawner();
  Frames(1);
  GameObject* smoke = GameObject::Find("Smoke(Clone)");
  ASSERT_NE(nullptr, smoke);
  const Vector3 p = smoke->transform()->position();
  EXPECT_TRUE(p.x == -18 || p.x == 19 || p.x == -50 || p.x == 45) << p.x;
  EXPECT_EQ(0, p.y);
  EXPECT_GE(p.z, 1400);
  EXPECT_LE(p.z, 1499);
}

TEST_F(Spawner, SmokeColumnsFarBehindTheCarAreRemovedWhileNearerOnesStay) {
  engine().RegisterPrefab("Smoke", [](GameObject&) {});
  DamagedCarSpawner* s = Make(0);
  s->smokePrefab.push_back(engine().FindPrefab("Smoke"));
  car->speed = 130;
  MoveCarTo(0);
  s->SmokeObjectSpawner();  // a column 400..499 m ahead
  Frames(1);
  // A Ref turns false once its object is destroyed, so it can be tested after the removal, when a
  // plain pointer would dangle.
  Ref<GameObject> first(GameObject::Find("Smoke(Clone)"));
  ASSERT_TRUE(first);
  const float z = first->transform()->position().z;
  MoveCarTo(z + 149);  // just passed it: it stays
  car->speed = 0;      // and no new column
  s->SmokeObjectSpawner();
  Frames(1);
  EXPECT_TRUE(first);
  // 149 m and 151 m lie on either side of the 150 m limit. The speed is still 0, so this call can
  // only remove a column, not add one that would confuse the result.
  MoveCarTo(z + 151);
  s->SmokeObjectSpawner();
  Frames(1);
  EXPECT_FALSE(first) << "150 m behind the car it is gone";
}

// A speed of 201 passes both limits, over 125 for smoke and over 200 for rows, so only the timers
// decide here. The waits add up to 0.9, 1.1, 29.8 and 30.1 s, bracketing the smoke at 1 s and the
// first chunk at 20 + 10 = 30 s.
TEST_F(Spawner, SoloTimersStartSmokeAfterOneSecondAndRowsAfterTwenty) {
  engine().RegisterPrefab("Smoke", [](GameObject&) {});
  DamagedCarSpawner* s = Make(3);
  s->smokePrefab.push_back(engine().FindPrefab("Smoke"));
  car->speed = 201;
  Frames(FramesFor(0.9f));
  EXPECT_EQ(nullptr, GameObject::Find("Smoke(Clone)"));
  Frames(FramesFor(0.2f));
  EXPECT_NE(nullptr, GameObject::Find("Smoke(Clone)"));
  // The first row check at 20 s, its first chunk 10 s later.
  Frames(FramesFor(28.7f));
  EXPECT_TRUE(Out(s).empty());
  Frames(FramesFor(0.3f));
  EXPECT_EQ(1u, Out(s).size());
}

TEST_F(Spawner, SoloRowPlacesDistinctChunksAheadOneEveryThreeSeconds) {
  DamagedCarSpawner* s = Make(8);
  Frames(1);
  // The steps below take about 42 s in all, so the spawner's own row check at 20 s would fall
  // among them and could start a second row.
  s->CancelInvoke();  // the row is started by hand here
  MoveCarTo(1000);
  car->speed = 200;  // not above the row speed
  s->LowLevelChunksSpawn();
  Frames(FramesFor(11));
  EXPECT_TRUE(Out(s).empty());

  car->speed = 201;
  s->LowLevelChunksSpawn();
  Frames(FramesFor(9.9f));
  EXPECT_TRUE(Out(s).empty());  // the row waits 10 s
  Frames(FramesFor(0.2f));
  ASSERT_EQ(1u, Out(s).size());
  EXPECT_FLOAT_EQ(1500, Out(s)[0].second);
  EXPECT_FLOAT_EQ(-0.8f, s->lowLevelChunks[Out(s)[0].first]->transform()->position().y);
  // Seven more steps of 3 s are enough for the longest row accepted below, seven chunks, to
  // finish. The pool of eight is larger than that, so the row is not cut short by a lack of
  // chunks.
  Frames(FramesFor(3 * 7));
  auto out = Out(s);
  ASSERT_GE(out.size(), 2u);
  ASSERT_LE(out.size(), 7u);
  std::vector<float> zs;
  for (auto& [i, z] : out) zs.push_back(z);
  // Chunks are drawn at random, so the places are sorted before they are compared with 1500, 1680,
  // 1860 and so on. A chunk used twice would have moved away from its earlier place and left a gap
  // in that series.
  std::sort(zs.begin(), zs.end());
  for (size_t k = 0; k < zs.size(); ++k) EXPECT_FLOAT_EQ(1500 + 180 * static_cast<float>(k), zs[k]);  // no chunk twice
}

TEST_F(Spawner, SoloRowEndsWhenTheChunksRunOutAndTheFlagsBlockIt) {
  DamagedCarSpawner* s = Make(1);
  car->speed = 250;
  s->isHoleObjectSpawning = true;
  s->LowLevelChunksSpawn();
  Frames(FramesFor(11));
  EXPECT_TRUE(Out(s).empty());
  s->isHoleObjectSpawning = false;
  // Starting the routine directly bypasses the checks in LowLevelChunksSpawn, and the argument 0
  // replaces the 10 s wait. The 25 s that follow cover a full row at 3 s a step, so a second
  // placing would have shown.
  s->StartCoroutine(s->LowLevelChunksSpawnRoutine(0));
  Frames(FramesFor(25));
  EXPECT_EQ(1u, Out(s).size());  // a row of 2 or more with one chunk places it once

  DamagedCarSpawner* none = Make(0);
  none->StartCoroutine(none->LowLevelChunksSpawnRoutine(0));  // an empty list places nothing
  Frames(FramesFor(1));
  std::vector<int> empty;
  std::mt19937 rnd(1);
  EXPECT_EQ(-1, DamagedCarSpawner::GetUniqueRand(rnd, empty));
}

class OnlineRow : public Spawner {
 public:
  // The standings put the leader at 2000, so with the 500 m distance from Make an online row
  // begins at 2500. The assert makes sure the spawner will find this object through
  // ArrangePlayers::instance.
  void SetUp() override {
    Spawner::SetUp();
    standings = GameObject::Create("ArrangePlayers")->AddComponent<ArrangePlayers>();
    Frames(1);
    ASSERT_EQ(standings, ArrangePlayers::instance.get());
    standings->sortedPos = {2000, 1500};
  }
  ArrangePlayers* standings = nullptr;
};

TEST_F(OnlineRow, PlacesTheListedChunksAheadOfTheLeader) {
  DamagedCarSpawner* s = Make(5);
  // The count is 3 and the list names chunk 4 twice. Each entry takes the next place, 2500, 2680
  // and 2860, two seconds apart, even when its chunk is already out; the repeat therefore moves
  // chunk 4 from the first place to the second.
  s->LowLevelChunksSpawnMultiplayer(99, 3, {4, 4, 1});
  EXPECT_TRUE(Out(s).empty());  // from the next frame
  Frames(1);
  EXPECT_EQ((std::vector<std::pair<int, float>>{{4, 2500}}), Out(s));
  Frames(FramesFor(2));
  EXPECT_EQ((std::vector<std::pair<int, float>>{{4, 2680}}), Out(s));  // the same chunk, moved on
  Frames(FramesFor(2));
  EXPECT_EQ((std::vector<std::pair<int, float>>{{1, 2860}, {4, 2680}}), Out(s));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(OnlineRow, BadRowsAreBounded) {
  // Entries that are valid are still placed when others in the row are not: {0, 9} with two chunks
  // places 0 and warns about the rest. A negative count is an empty row, so it gives no warning
  // although its list holds a usable index.
  struct Case {
    const char* name;
    int chunks, rang;
    std::vector<int> index;
    std::vector<int> placed;
    bool warned;
  } cases[] = {
      {"index past the chunks", 2, 2, {0, 9}, {0}, true},
      {"negative index", 2, 1, {-1}, {}, true},
      {"list shorter than the count", 3, 5, {1}, {1}, true},
      {"negative count", 2, -1, {0}, {}, false},
      {"no chunks", 0, 2, {0, 1}, {}, true},
  };
  for (const Case& c : cases) {
    warnings.clear();
    DamagedCarSpawner* s = Make(c.chunks);
    s->LowLevelChunksSpawnMultiplayer(0, c.rang, c.index);
    // The longest count here is 5. At one place every 2 s that takes about 8 s, so 12 s shows the
    // final state of each row.
    Frames(FramesFor(12));
    std::vector<int> placed;
    for (auto& [i, z] : Out(s)) placed.push_back(i);
    EXPECT_EQ(c.placed, placed) << c.name;
    EXPECT_EQ(c.warned, !warnings.empty()) << c.name;
    // Each case gets its own spawner and chunks. The extra frame lets the destruction take effect
    // before the next case clears the warnings.
    Destroy(s->gameObject());
    Frames(1);
  }
  // Without standings there is no leader to place a row ahead of.
  standings->sortedPos.clear();
  DamagedCarSpawner* s = Make(2);
  warnings.clear();
  s->LowLevelChunksSpawnMultiplayer(0, 1, {0});
  Frames(FramesFor(1));
  EXPECT_TRUE(Out(s).empty());
  EXPECT_FALSE(warnings.empty());
}

TEST_F(Spawner, WreckPartsDropIntoPlaceOneAfterAnother) {
  GameObject* chunk = GameObject::Create("Chunk");
  // The chunk stays off while its lists are filled, because switching it on is what starts the
  // drop and the handler needs all its parts and markers by then.
  chunk->SetActive(false);
  auto* wreck = chunk->AddComponent<DamagedCarPrefabHandler>();
  for (int j = 0; j < 3; ++j) {
    GameObject* part = GameObject::Create("Part" + std::to_string(j));
    part->transform()->SetParent(chunk->transform(), false);
    part->transform()->setLocalPosition({static_cast<float>(j), 1, 0});
    GameObject* marker = GameObject::Create("Marker" + std::to_string(j));
    marker->transform()->SetParent(chunk->transform(), false);
    wreck->objects.emplace_back(part);
    wreck->positions.emplace_back(marker->transform());
  }
  chunk->SetActive(true);
  auto shown = [&] {
    int n = 0;
    for (auto& p : wreck->objects) n += p->activeSelf();
    return n;
  };
  // Switching the chunk on hides the parts at once, before any frame has run. They then appear in
  // turn: one by 0.35 s and all three by 0.95 s.
  EXPECT_EQ(0, shown());
  Frames(FramesFor(0.35f));
  EXPECT_EQ(1, shown());
  Frames(FramesFor(0.6f));
  EXPECT_EQ(3, shown());
  // Knocked about, then placed again: each part goes back on its marker.
  wreck->objects[2]->transform()->setPosition({40, 40, 40});
  // Off, moved, on again is how a chunk is reused. The expected z of 300 comes from the chunk's
  // new place and the x of 2 from the offset part 2 was built with, so nothing may remain of the
  // 40, 40, 40 it was knocked to.
  chunk->SetActive(false);
  chunk->transform()->setPosition({0, -0.8f, 300});
  chunk->SetActive(true);
  EXPECT_EQ(0, shown());
  EXPECT_FLOAT_EQ(300, wreck->objects[2]->transform()->position().z);
  EXPECT_FLOAT_EQ(2, wreck->objects[2]->transform()->position().x);
}

// ---- wrecks and holes on the game's car ------------------------------------------------------

class WreckRow : public cartest::CarWorld, public ::testing::WithParamInterface<float> {
 public:
  // The hazard templates are registered before the world is built. The spawn distance is cut to 80
  // m so that a car at 25 m/s reaches the first wreck in about 3.2 s, well within the 6 s the
  // tests allow.
  void SetUp() override {
    CarWorld::SetUp();
    scenes::RegisterHazardTemplates(engine());
    Build();
    GameObject* chunks = GameObject::Create("Chunks");
    spawner = GameObject::Create("DamagedCarSpawner")->AddComponent<DamagedCarSpawner>();
    for (int i = 0; i < 2; ++i) spawner->lowLevelChunks.emplace_back(scenes::BuildWreckChunk(chunks, i, 0));  // this world's road is at y 0
    spawner->distanceToCar = 80;
    spawner->distanceToNextChunkLow = 160;
    spawner->safeDistanceToNextChank = 20;
    StartRun();
    DriveOff(2);
  }
  DamagedCarSpawner* spawner = nullptr;
};

// Lane 0 runs straight into the wreck and lane 5.25 passes beside it. The chunk is looked up after
// one frame, when just the first of the row is out.
TEST_P(WreckRow, RowAppearsAheadAndWrecksTheCarInItsWay) {
  const float lane = GetParam();
  const Vector3 p = pos();
  Teleport({lane, p.y, p.z}, {0, 0, 25});
  spawner->StartCoroutine(spawner->LowLevelChunksSpawnRoutine(0));
  Frames(1);
  GameObject* chunk = nullptr;
  for (auto& c : spawner->lowLevelChunks)
    if (c->activeSelf()) chunk = c.get();
  ASSERT_NE(nullptr, chunk);
  const float ahead = chunk->transform()->position().z - pos().z;
  EXPECT_NEAR(80, ahead, 1);
  const bool inTheWay = lane == 0;
  FramesUntil([&] {
    // The passing car is held at 25 m/s with no sideways drift, so it covers the 80 + 10 m in
    // about 3.6 s. Its vertical speed is kept for the suspension and gravity. The car in the way
    // is left alone, as setting its speed would override the crash.
    if (!inTheWay) body().setVelocity({0, body().velocity().y, 25});
    return !run->gameStarted || pos().z > chunk->transform()->position().z + 10;
  }, FramesFor(6));
  if (inTheWay) {
    EXPECT_FALSE(run->gameStarted);  // wrecked: the run ends
    EXPECT_TRUE(car->explosionEffect->activeSelf());
    EXPECT_LT(pos().z, chunk->transform()->position().z);
  } else {
    EXPECT_TRUE(run->gameStarted);  // the outer lanes pass the wreck
    EXPECT_FALSE(chunk->activeSelf());  // hidden once passed
  }
}

INSTANTIATE_TEST_SUITE_P(Lanes, WreckRow, ::testing::Values(0.0f, 5.25f));

// TEST_F on this parameterised fixture runs once and has no lane value, so GetParam must not be
// called here. The car keeps the lane it is in.
TEST_F(WreckRow, WhileTheWaveMovesTheWaveTakesTheWreckedCar) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->AddParameter("status", AnimatorControllerParameterType::Int);
  ctrl->AddState("Idle");
  GameObject* waveObj = GameObject::Create("Cube");
  auto* wave = waveObj->AddComponent<WaveExplosion>();
  wave->anim = waveObj->AddComponent<Animator>();
  wave->anim->setRuntimeAnimatorController(ctrl);
  wave->isWaveMoving = true;
  wave->setEnabled(false);  // only the car's side of the catch is looked at here
  Teleport(pos(), {0, 0, 25});
  spawner->StartCoroutine(spawner->LowLevelChunksSpawnRoutine(0));
  ASSERT_TRUE(FramesUntil([&] { return car->explosionEffect->activeSelf(); }, FramesFor(6)));
  EXPECT_EQ(WaveExplosion::kCaught, wave->status());
  // The half second gives a delayed end of the run time to show itself; without a moving wave the
  // same crash sets gameStarted to false.
  Frames(FramesFor(0.5f));
  EXPECT_TRUE(run->gameStarted);  // the wreck leaves the end to the wave
}

TEST_F(WreckRow, HoleTriggerOpensHolesAheadFourSecondsApart) {
  GameObject* trigger = GameObject::Create("HoleTrigger");
  trigger->transform()->setPosition({0, 0, pos().z + 20});
  auto* box = trigger->AddComponent<BoxCollider>();
  // The box is 20 m wide, so it spans the road and is met in whichever lane the car drives.
  box->setSize({20, 4, 2});
  box->setCenter({0, 2, 0});
  box->setIsTrigger(true);
  auto* maker = trigger->AddComponent<HoleMaker>();
  // The holes open 500 m past the trigger. At 25 m/s the car covers about 205 m in the 8.2 s
  // watched here, so it does not reach them and disturb the count.
  const float markerZ = trigger->transform()->position().z + 500;
  for (float x : {5.25f, -5.25f}) {
    GameObject* m = GameObject::Create("HolePlace");
    m->transform()->setPosition({x, 0, markerZ});
    // The two lists are matched by index: each place needs its own hole prefab, and the order of
    // the places is the order of opening.
    maker->spawnTransform.emplace_back(m->transform());
    maker->holeObject.push_back(engine().FindPrefab("Hole"));
  }
  auto holes = [] { return GameObject::FindGameObjectsWithTag("Slip").size(); };
  Teleport(pos(), {0, 0, 25});
  // The car's pickup trigger (4.7 m long) meets the 2 m trigger 3.35 m before its centre.
  ASSERT_TRUE(FramesUntil([&] { return pos().z > markerZ - 500 - 3.35f; }, FramesFor(3)));
  // The waits add up to 3.8, 4.2 and 8.2 s after contact, which puts the first hole at about 4 s
  // and the second about 4 s later.
  Frames(FramesFor(3.8f));
  EXPECT_EQ(0u, holes());
  Frames(FramesFor(0.4f));
  EXPECT_EQ(1u, holes());
  Frames(FramesFor(4));
  ASSERT_EQ(2u, holes());
  // Index 1 relies on the tag search listing holes in the order they were made, so this is the one
  // at the second marker, x -5.25.
  GameObject* second = GameObject::FindGameObjectsWithTag("Slip")[1];
  EXPECT_EQ(Vector3(-5.25f, 0, markerZ), second->transform()->position());
}

}  // namespace

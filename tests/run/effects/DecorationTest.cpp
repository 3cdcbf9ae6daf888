/*
 * Drives decorative components frame by frame and checks their effect on material offsets, object
 * visibility and transforms. Each test builds its objects, wires the components' public fields
 * before the first frame, then advances a fixed number of frames and compares the result. Fields
 * changed between two runs of frames take effect in the next one. The crowd and the meteor area
 * also publish themselves through a static reference, which the tests compare with the component
 * they made.
 */
#include <gtest/gtest.h>

#include "run/effects/Decoration.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class Decoration : public testsupport::EngineTest {
 public:
  // With 0.01 s frames the counts passed to Frames read as hundredths of a second: 10 frames are
  // 100 ms.
  Decoration() : EngineTest(0.01f) {}
};

TEST_F(Decoration, TheCrowdStepsThroughTheSheetOneCellPerFrameTimeAndRestsOnTheFirstCell) {
  auto mat = Material::Create(Shader::Find("Unlit/Texture"));
  auto* crowd = GameObject::Create("Crowd")->AddComponent<StadiumCrowd>();
  EXPECT_EQ(crowd, StadiumCrowd::share.get());
  crowd->columnCount = 4;
  crowd->rowCount = 2;
  crowd->speedFrame = 100;
  crowd->materials = {mat, nullptr};
  // Step i shows column i % 4 and row i / 4, scaled by 1/4 and 1/2: step 5 is column 1, row 1, so
  // (0.25, 0.5).
  const Vector2 expected[] = {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {0, 0.5f}, {0.25f, 0.5f}};
  Frames(5);  // before the first 100 ms nothing moved
  EXPECT_EQ(0, crowd->counter);
  for (size_t i = 0; i < std::size(expected); ++i) {
    // The five frames already run put these checks halfway between two steps, at 150 ms, 250 ms
    // and so on, so rounding in the clock can't move a step past a check.
    Frames(10);
    EXPECT_EQ(static_cast<int>(i + 1), crowd->counter) << i;
    EXPECT_EQ(expected[i], mat->mainTextureOffset()) << i;
  }
  // Stopped: it keeps stepping until the offset is back on the first cell, then rests.
  crowd->canAnimate = false;
  Frames(30);  // (0.5, 0.5), (0.75, 0.5), then back to (0, 0)
  EXPECT_EQ(Vector2(0, 0), mat->mainTextureOffset());
  EXPECT_TRUE(crowd->canReset);
  Frames(10);  // the next step finds the first cell and rests
  EXPECT_EQ(Vector2(0, 0), mat->mainTextureOffset());
  EXPECT_FALSE(crowd->canReset);
  const int resting = crowd->counter;
  // Fifty frames would be five more steps, so an unchanged counter shows that the stepping itself
  // has stopped.
  Frames(50);
  EXPECT_EQ(resting, crowd->counter);
}

TEST_F(Decoration, TheSwitchboardHidesNamedDecorationOnlyWhenSwitchedOff) {
  std::vector<GameObject*> holes, plants, fires;
  // More than one frame's batch of twenty, so hiding them takes two frames: 20, then the last 5.
  for (int i = 0; i < 25; ++i) holes.push_back(GameObject::Create("obstacle"));
  for (int i = 0; i < 3; ++i) plants.push_back(GameObject::Create("Plants"));
  fires.push_back(GameObject::Create("ps_fire"));
  fires.push_back(GameObject::Create("ps_Smoke"));
  GameObject* chunksObj = GameObject::Create("Chunks");
  GameObject* gauge = GameObject::Create("Gauge");
  chunksObj->SetActive(false);
  gauge->SetActive(false);
  // Already inactive before the board exists: a plants switch that is on must leave it hidden.
  GameObject* hiddenPlant = GameObject::Create("Plants");
  hiddenPlant->SetActive(false);
  auto* board = GameObject::Create("Board")->AddComponent<HighwayObjectsController>();
  board->_chunks = chunksObj;
  board->_gauges = {gauge, nullptr};

  Frames(1);  // all switches on: nothing is hidden, chunks and gauges are shown
  for (auto* go : holes) EXPECT_TRUE(go->activeSelf());
  for (auto* go : plants) EXPECT_TRUE(go->activeSelf());
  for (auto* go : fires) EXPECT_TRUE(go->activeSelf());
  EXPECT_FALSE(hiddenPlant->activeSelf());
  EXPECT_TRUE(chunksObj->activeSelf());
  EXPECT_TRUE(gauge->activeSelf());

  board->holes = false;
  board->plants = false;
  board->chunks = false;
  board->gauges = false;
  Frames(1);  // twenty holes a frame
  int shown = 0;
  for (auto* go : holes) shown += go->activeSelf();
  EXPECT_EQ(5, shown);
  for (auto* go : plants) EXPECT_FALSE(go->activeSelf());
  // The smokes switch is still on. Turned off later, it hides both particle names, ps_fire and
  // ps_Smoke.
  for (auto* go : fires) EXPECT_TRUE(go->activeSelf());
  EXPECT_FALSE(chunksObj->activeSelf());
  EXPECT_FALSE(gauge->activeSelf());
  Frames(1);
  for (auto* go : holes) EXPECT_FALSE(go->activeSelf());

  board->smokes = false;
  // Unlike the named decoration, the chunks object follows its switch both ways and is shown
  // again.
  board->chunks = true;
  Frames(1);
  for (auto* go : fires) EXPECT_FALSE(go->activeSelf());
  EXPECT_TRUE(chunksObj->activeSelf());
  board->_chunks = nullptr;  // a missing object is skipped
  Frames(1);
}

TEST_F(Decoration, FollowersAndTheRotatorTrackTheirTargets) {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->setPosition({0, 0, 50});
  auto* ds = GameObject::Create("Back")->AddComponent<DepthScript>();
  ds->transform()->setPosition({1, 2, 3});
  ds->camera = cam;
  GameObject* start = GameObject::Create("Start");
  GameObject* carObj = GameObject::Create("Car");
  carObj->transform()->setPosition({0, 0, 300});
  auto* dist = GameObject::Create("Distance")->AddComponent<Distance>();
  dist->startPoint = start;
  dist->carObject = carObj;
  auto* arrow = GameObject::Create("Arrow")->AddComponent<RepositionArrow>();
  arrow->Target = carObj->transform();
  auto* rot = GameObject::Create("Rotor")->AddComponent<Rotate>();
  auto* depth = GameObject::Create("DepthSource")->AddComponent<Depth>();
  depth->transform()->setPosition({0, 0, 20});
  depth->depth = GameObject::Create("DepthTarget");
  depth->xPos = 4;
  depth->yPos = 5;
  depth->zOffset = 6;
  auto* orphan = GameObject::Create("Orphan")->AddComponent<DepthScript>();  // no camera: stays

  Frames(50);  // half a second
  // x and y stay its own, while z is the camera's plus 10: 50 + 10 = 60.
  EXPECT_EQ(Vector3(1, 2, 60), ds->transform()->position());
  // The 300 units from start to car count as 3, one per hundred.
  EXPECT_FLOAT_EQ(3, dist->distance);
  EXPECT_EQ(Vector3(0, 0, 300), arrow->transform()->position());
  // About 100 degrees a second; the tolerance leaves room for one frame of 1 degree more or less.
  EXPECT_NEAR(50, rot->angle.y, 1.5f);
  EXPECT_EQ(Vector3(4, 5, 26), depth->depth->transform()->position());
  EXPECT_EQ(Vector3(), orphan->transform()->position());
}

TEST_F(Decoration, AMeteorAreaDropsItsMeteorsInsideTheBoxAndASecondAreaRemovesItself) {
  engine().RegisterPrefab("Meteor", [](GameObject& go) { go.AddComponent<AstroidMoverTest>(); });
  GameObject* area = GameObject::Create("Area");
  area->transform()->setPosition({0, 10, 100});
  // Half the scale to either side of the position gives x from -10 to 10 and z from 80 to 120, the
  // limits checked below.
  area->transform()->setLocalScale({20, 4, 40});
  auto* shower = area->AddComponent<GetCubeInfoTest>();
  shower->Astroids = {engine().FindPrefab("Meteor")};
  shower->minAstroidRange = shower->maxAstroidRange = 3;  // an empty range draws its minimum
  shower->minSpeedRange = shower->maxSpeedRange = 5;
  shower->timeToNextAstroid = 0.5f;
  shower->centerPoint = GameObject::Create("Centre");
  // A Ref turns false once its object is destroyed, so it can be asked after the removal, when a
  // raw pointer would dangle.
  Ref<GameObject> second = GameObject::Create("Area2");
  second->AddComponent<GetCubeInfoTest>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(shower, GetCubeInfoTest::instance.get());
  EXPECT_EQ(Vector3(0, 13, 100), shower->centerPoint->transform()->position());

  // Late enough for three drops 0.5 s apart, and still before the area goes at 1.5 s.
  Frames(140);  // 1.4 s: all three fell
  auto meteors = FindObjectsOfType<AstroidMoverTest>();
  ASSERT_EQ(3u, meteors.size());
  for (auto* m : meteors) {
    const Vector3 p = m->transform()->position();
    EXPECT_GE(p.x, -10);
    EXPECT_LE(p.x, 10);
    EXPECT_GE(p.z, 80);
    EXPECT_LE(p.z, 120);
    EXPECT_LT(p.y, 13);  // falling at the drawn speed
    EXPECT_FLOAT_EQ(5, m->speed);
  }
  Ref<GameObject> areaRef = area;
  Frames(20);  // 1.5 s after the start the area is gone
  EXPECT_FALSE(areaRef);
  EXPECT_EQ(nullptr, GetCubeInfoTest::instance.get());
}

}  // namespace

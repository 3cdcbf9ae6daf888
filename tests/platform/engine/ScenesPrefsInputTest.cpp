/*
 * Checks scene loads, saved preferences, input and random numbers on a live engine from the shared
 * fixture. Input is set between frames and read after the next frame has run. The preference tests
 * restart or drop the engine so that values have to pass through the file on disk. LogCapture
 * shows that bad requests leave a log line as well as a failed result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"

using namespace eng;

using Scenes = testsupport::EngineTest;

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  engine().RegisterScene(0, "Start", [] { GameObject::Create("StartThing"); });
  engine().RegisterScene(2, "Gameplay", [] { GameObject::Create("Road"); });
  engine().LoadSceneNow(0);
  auto* keeper = GameObject::Create("DontDestroyClasses");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> kept(keeper);

  auto op = SceneManager::LoadSceneAsync(2);
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  int completions = 0;
  op->completed = [&](AsyncOperation&) { ++completions; };
  // The old scene must stay whole during the hold, so StartThing is still found after ten frames.
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(GameObject::Find("StartThing"), nullptr);
  op->allowSceneActivation = true;
  // One frame makes the whole switch: the load is done, the callback has run once, the old objects
  // are gone and the new ones exist.
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
  EXPECT_EQ(GameObject::Find("StartThing"), nullptr);
  EXPECT_NE(GameObject::Find("Road"), nullptr);
  EXPECT_TRUE(kept);
  // An object kept across loads reports -1 because it no longer belongs to a registered scene.
  EXPECT_EQ(kept->sceneBuildIndex(), -1);
}

TEST_F(Scenes, ScenesByNameAndUnknownScenesAreReported) {
  engine().RegisterScene(1, "NewMenu", [] { GameObject::Create("Menu"); });
  LogCapture log;
  EXPECT_TRUE(SceneManager::LoadScene("NewMenu"));
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "NewMenu");
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr);
  EXPECT_TRUE(log.Contains("build index 7"));
  EXPECT_TRUE(log.Contains("'Nowhere'"));
  // The refused loads must leave the active scene as it was.
  EXPECT_EQ(SceneManager::GetActiveScene().name, "NewMenu");
}

TEST_F(Scenes, AnObjectDestroyedJustBeforeAnImmediateLoadGoesWithTheOldScene) {
  engine().RegisterScene(0, "Start", [] { GameObject::Create("StartThing"); });
  engine().RegisterScene(1, "NewMenu", [] { GameObject::Create("Menu"); });
  engine().LoadSceneNow(0);
  GameObject* doomed = GameObject::Find("StartThing");
  ASSERT_NE(doomed, nullptr);
  // Destroy only queues the object, so the load below frees it with its scene while it is still
  // queued. The queue has to let go of it then.
  Destroy(doomed);
  engine().LoadSceneNow(1);
  Frames(2);  // the end of the frame must not reach the freed object
  EXPECT_EQ(GameObject::Find("StartThing"), nullptr);
  EXPECT_NE(GameObject::Find("Menu"), nullptr);
}

using Prefs = testsupport::EngineTest;

TEST_F(Prefs, ValuesSurviveARestartWithTheirTypes) {
  PlayerPrefs::SetInt("LeftGames", 3);
  PlayerPrefs::SetFloat("MusicsVolume", 0.5f);
  PlayerPrefs::SetString("ControllerType", "Auto");
  PlayerPrefs::SetString("Gone", "x");
  PlayerPrefs::DeleteKey("Gone");
  StartEngine();  // closing the engine saves
  EXPECT_EQ(PlayerPrefs::GetInt("LeftGames"), 3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MusicsVolume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("ControllerType"), "Auto");
  EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
  // A key holds one type: reading it as another gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("MusicsVolume", -1), -1);
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  StartEngine();
  EXPECT_FALSE(PlayerPrefs::HasKey("LeftGames"));
}

TEST_F(Prefs, ADamagedFileLoadsEmptyWithOneLineAndIsReplacedOnSave) {
  PlayerPrefs::SetInt("BestScore", 10);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string path = PlayerPrefs::filePath();
  // The engine must be gone before the file is overwritten: closing it saves, which would put good
  // values over the damaged text.
  engine_.reset();
  // Cut-off JSON, text that is no JSON, and well-formed JSON whose value does not match its stated
  // type.
  const char* damaged[] = {"{\"BestScore\": {\"type\": \"int\", \"val", "not json at all",
                           "{\"BestScore\": {\"type\": \"int\", \"value\": \"ten\"}}"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    { std::ofstream(path, std::ios::trunc) << text; }
    LogCapture log;
    StartEngine();
    EXPECT_EQ(log.Count("damaged"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("BestScore"));
    PlayerPrefs::SetInt("BestScore", 20);
    ASSERT_TRUE(PlayerPrefs::Save());
    engine_.reset();
    LogCapture again;
    StartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("BestScore"), 20);
    EXPECT_EQ(again.Count("damaged"), 0);
    // Left running, this engine would be closed by the next round's StartEngine and save over the
    // text just written.
    engine_.reset();
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // The loop leaves engine_ empty, so the test hands back a running engine.
  StartEngine();
}

using InputTest = testsupport::EngineTest;

TEST_F(InputTest, KeyEdgesTouchPhasesAndAxes) {
  // The down edge lasts one frame, while GetKey stays true for as long as the key is held.
  Input::SetKey(KeyCode::Escape, true);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::SetKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

  // 3 is the id of the touch, while GetTouch takes a position among the current touches, so this
  // one is read at 0.
  Input::PressTouch(3, {100, 200});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::MoveTouch(3, {110, 200});
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
  Input::ReleaseTouch(3);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  // A tap shorter than a frame still begins and ends.
  Input::PressTouch(4, {1, 1});
  // Both events arrive before a frame runs; Began is shown in the first frame and Ended is held
  // over to the second.
  Input::ReleaseTouch(4);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  Input::SetKey(KeyCode::RightArrow, true);
  // 6 frames x 1/60 s x 3 = 0.3, while the raw axis goes straight to 1.
  Frames(6);  // 0.1 s at sensitivity 3
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-3);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  Input::SetKey(KeyCode::RightArrow, false);
  Input::SetKey(KeyCode::LeftArrow, true);
  // Without the snap the axis would only fall from 0.3 to about 0.25 and still be positive.
  Frames(1);  // reversing snaps through zero
  EXPECT_LT(Input::GetAxis("Horizontal"), 0);
  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Mouse Wheel"), 0);
  EXPECT_TRUE(log.Contains("Mouse Wheel"));
}

using RandomTest = testsupport::EngineTest;

TEST_F(RandomTest, SeededSequencesReplayAndRangesHoldTheirBounds) {
  std::vector<float> first;
  // These must be the first draws after the engine starts, and they match the replay only if the
  // fixture also seeds with 7.
  for (int i = 0; i < 5; ++i) first.push_back(Random::value());
  Random::InitState(7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), first[i]);
  for (int i = 0; i < 1000; ++i) {
    // An integer range leaves out its upper bound and a float range may reach it, hence LT here
    // and LE below.
    int r = Random::Range(0, 4);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 4);
    float f = Random::Range(10.0f, 30.0f);
    EXPECT_GE(f, 10.0f);
    EXPECT_LE(f, 30.0f);
  }
  // An empty or reversed integer range gives its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  // The widest range of int: its span does not fit in an int, so it has to be worked out in a
  // wider or unsigned type.
  EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) < 2147483647, true);
}

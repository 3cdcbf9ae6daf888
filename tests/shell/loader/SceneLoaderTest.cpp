// The scene loader: the four ways to go on, the percentage text, the pictures and tips, the
// theme, the clean-up, and what it does with missing settings, themes and records.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Cleanup.h"
#include "platform/scene/Texture.h"
#include "platform/ui/UIAll.h"
#include "shell/loader/dq_SceneLoader.h"
#include "shell/loader/dq_SceneLoaderUtils.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;
using namespace Dremmon::SceneLoader;

// The sprites differ in nothing but their name, so the background tests tell them apart by
// comparing sprite()->name; two pictures in one test need two names.
std::shared_ptr<Sprite> Picture(const std::string& name) {
  auto s = Sprite::Create(Texture2D::Solid(4, 4, Color::white()), Rect(0, 0, 4, 4));
  s->name = name;
  return s;
}

// Each test goes through the same path: SetUp makes a fresh manager, Build registers it and wires
// a loader to a hand-made screen, LoadLevel starts the work, and frames are stepped until a
// condition holds. A test that needs other tips or pictures changes manager between SetUp and
// Build.
class SceneLoaderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Debug::setLogEnabled(true);
    Input::Reset();
    CleanupCounts::Reset();
    // Both names are static and outlive the loader, so a "Road" left by one test would still be
    // there in the next. The clean-up test depends on the start value "StartScene".
    dq_SceneLoader::sceneName = "StartScene";
    dq_SceneLoader::lastLoadedScene.clear();
    manager = std::make_shared<dq_SceneLoaderManager>();
    dq_SceneLoaderInfo road;
    // The string "Road" ties three things together: this record, the theme entry in Build and the
    // registered scene. The display name is different on purpose, so a test can see which of the
    // two reaches the screen.
    road.SceneName = "Road";
    road.DisplayName = "The Road";
    road.Description = "Drive.";
    // One picture is the case without rotation; the rotation test puts in its own list of two.
    road.Backgrounds = {Picture("first")};
    manager->SceneList.push_back(road);
    manager->TipsList = {"tip one", "tip two"};
    // The scene's body creates one object, which lets RoadIsActive tell that the scene was really
    // built and not just named.
    engine().RegisterScene(1, "Road", [] { GameObject::Create("RoadThing"); });
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }

  // Builds the loader's screen with every element; `configure` changes the settings before
  // the loader comes alive.
  void Build(const std::function<void(dq_SceneLoader&)>& configure = {}, bool withManager = true) {
    // Registration comes before the build because the loader looks for the asset while it comes
    // alive: without it, the warning is already in the log when Build returns.
    if (withManager) Resources::Register<dq_SceneLoaderManager>("SceneLoaderManager", manager);
    // Everything up to EndBuild is set while the loader is still asleep, so it starts with all its
    // references and with the settings that configure has changed.
    engine().BeginBuild();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // Elements go under the canvas unless another parent is given; only the themed background uses
    // that, to get an overlay object of its own.
    auto child = [&](const std::string& name, GameObject* parent = nullptr) {
      GameObject* go = GameObject::Create(name);
      go->AddComponent<RectTransform>()->SetParent((parent ? parent : canvas)->transform(), false);
      return go;
    };
    GameObject* go = child("Loader");
    loader = go->AddComponent<dq_SceneLoader>();
    loader->SceneNameText = Ref<Text>(child("Name")->AddComponent<Text>());
    loader->DescriptionText = Ref<Text>(child("Description")->AddComponent<Text>());
    loader->ProgressText = Ref<Text>(child("Progress")->AddComponent<Text>());
    loader->TipText = Ref<Text>(child("Tip")->AddComponent<Text>());
    GameObject* bg = child("Background");
    loader->BackgroundImage = Ref<Image>(bg->AddComponent<Image>());
    bg->AddComponent<CanvasGroup>();
    loader->FilledImage = Ref<Image>(child("Fill")->AddComponent<Image>());
    loader->ContinueUI = Ref<GameObject>(child("Continue"));
    loader->FlashImage = Ref<GameObject>(child("Flash"));
    loader->SkipKeyText = Ref<GameObject>(child("PressAnyKey"));
    // One object carries both the transform that spins during the load and the group whose alpha
    // falls to 0 after the clean-up.
    GameObject* circle = child("Circle");
    loader->LoadingCircle = Ref<Transform>(circle->transform());
    loader->LoadingCircleCanvas = Ref<CanvasGroup>(circle->AddComponent<CanvasGroup>());
    loader->FadeImageCanvas = Ref<CanvasGroup>(child("Fade")->AddComponent<CanvasGroup>());
    // The loader hides the parent of loadingBackGround when a scene is unknown. This separate
    // parent keeps that from switching off the whole canvas.
    GameObject* overlay = child("Overlay");
    GameObject* themed = child("ThemedBackground", overlay);
    themed->AddComponent<Image>();
    loader->loadingBackGround = Ref<UICornerGradient>(themed->AddComponent<UICornerGradient>());
    GameObject* panelGo = child("TweenPanel");
    loader->InGameTweenLoadingParticle = Ref<UIPanel>(panelGo->AddComponent<UIPanel>());
    // The panel starts both transparent and inactive, so a test can see it being switched on at
    // once and its alpha rising later.
    loader->InGameTweenLoadingParticle->setAlpha(0);
    panelGo->SetActive(false);
    // The particles object starts inactive too, so its activation by LoadLevel can be observed. It
    // is made without a parent, outside the canvas.
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->SetActive(false);
    loader->particles = {Ref<GameObject>(sparks)};
    dq_SceneLoader::Loading theme;
    theme.sceneName = "Road";
    // Two of the four corners are given. The others have no item, which lets the theme test check
    // that such a corner turns clear.
    theme.backgroundGradientColor = {{dq_SceneLoader::CornerName::TopLeft, Color(1, 0, 0, 1)},
                                     {dq_SceneLoader::CornerName::DownRight, Color(0, 0, 1, 1)}};
    // The list can be empty or not set at all, and the two differ: an empty list logs a missing
    // theme and still loads, while an unset one brings up the panel and loads nothing.
    loader->loadingColors = std::vector<dq_SceneLoader::Loading>{theme};
    if (configure) configure(*loader);
    engine().EndBuild();
    Frames(1);
  }

  bool RoadIsActive() const { return SceneManager::GetActiveScene().name == "Road" && GameObject::Find("RoadThing"); }
  // Steps until the loader has finished loading (flash on); false when it never did.
  bool UntilFinished(int frames = 600) {
    // The loader is tested before use because activating the next scene can take it away while
    // frames are being stepped. The default of 600 frames is about ten seconds at 60 frames a
    // second.
    return FramesUntil([&] { return loader && loader->FinishLoad(); }, frames);
  }

  std::shared_ptr<dq_SceneLoaderManager> manager;
  Ref<dq_SceneLoader> loader;
};

TEST_F(SceneLoaderTest, InstantCompleteActivatesTheSceneAsSoonAsItHasLoaded) {
  Build([](dq_SceneLoader& l) { l.SkipType = SceneSkipType::InstantComplete; });
  loader->LoadLevel("Road");
  // The theme's colour tween (0.5 s) comes first; then the held-free load takes a few frames,
  // far less than the finish step's bar would.
  ASSERT_TRUE(FramesUntil([&] { return loader && loader->isOperationStarted(); }, 60));
  // Nothing holds the scene back in this mode: activation is allowed as soon as the operation
  // exists, whereas the button mode keeps it false even after finishing.
  EXPECT_TRUE(loader->async()->allowSceneActivation);
  EXPECT_TRUE(FramesUntil([&] { return RoadIsActive(); }, 10));
}

TEST_F(SceneLoaderTest, ButtonWaitsForLoadNextSceneAfterFinishing) {
  Build([](dq_SceneLoader& l) { l.SkipType = SceneSkipType::Button; });
  loader->LoadLevel("Road");
  ASSERT_TRUE(UntilFinished());
  EXPECT_TRUE(loader->ContinueUI->activeSelf());
  EXPECT_TRUE(loader->FlashImage->activeSelf());
  // Five seconds without input show that the finished load waits for LoadNextScene and does not
  // run on after a delay.
  Frames(300);
  EXPECT_FALSE(RoadIsActive());
  EXPECT_FALSE(loader->async()->allowSceneActivation);
  loader->LoadNextScene();
  // The fade image rises at 2 per second before the scene activates.
  Frames(20);
  // At 2 per second the fade needs 0.5 s, or 30 frames. After 20 frames it stands near 0.67, so
  // the scene must still be waiting; the next 40 frames take it past 1.
  EXPECT_FALSE(RoadIsActive());
  EXPECT_TRUE(FramesUntil([&] { return RoadIsActive(); }, 40));
}

TEST_F(SceneLoaderTest, AnyKeyShowsTheHintAndGoesOnAtTheFirstKeyPress) {
  Build([](dq_SceneLoader& l) { l.SkipType = SceneSkipType::AnyKey; });
  loader->LoadLevel("Road");
  ASSERT_TRUE(UntilFinished());
  EXPECT_TRUE(loader->SkipKeyText->activeSelf());
  // The key counts only from here on, after finishing; the hint takes the place of the continue
  // button, which stays hidden.
  EXPECT_TRUE(loader->canSkipWithKey());
  EXPECT_FALSE(loader->ContinueUI->activeSelf());
  // Two seconds with no key pressed rule out that the mode goes on by itself.
  Frames(120);
  EXPECT_FALSE(RoadIsActive());
  // K has no special role and stands for any key. It is down for a single frame, so the press
  // itself must be enough and holding it is not needed.
  Input::SetKey(KeyCode::K, true);
  Frames(1);
  Input::SetKey(KeyCode::K, false);
  EXPECT_TRUE(FramesUntil([&] { return RoadIsActive(); }, 60));
}

TEST_F(SceneLoaderTest, InstantGoesOnByItselfOnceTheBarIsFull) {
  Build([](dq_SceneLoader& l) { l.SkipType = SceneSkipType::Instant; });
  loader->LoadLevel("Road");
  // Unlike InstantComplete, this mode goes through the finish step first; it then needs neither
  // button nor key.
  ASSERT_TRUE(UntilFinished());
  EXPECT_FALSE(loader->ContinueUI->activeSelf());
  EXPECT_TRUE(FramesUntil([&] { return RoadIsActive(); }, 60));
}

TEST_F(SceneLoaderTest, ThePercentageTextFollowsTheFormatFromZeroToOneHundred) {
  // SkipType keeps its default here. The loader is still read two seconds after finishing, so the
  // test needs a default that waits and does not leave the scene.
  Build([](dq_SceneLoader& l) { l.LoadingTextFormat = "Loading {0}%"; });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  // Both texts come from the record in SceneList whose SceneName matches: the display name is
  // shown, not the "Road" that was asked for.
  EXPECT_EQ(loader->SceneNameText->text(), "The Road");
  EXPECT_EQ(loader->DescriptionText->text(), "Drive.");
  ASSERT_TRUE(UntilFinished());
  Frames(120);
  EXPECT_EQ(loader->ProgressText->text(), "Loading 100%");
}

TEST_F(SceneLoaderTest, AMalformedFormatFallsBackToTheBarePercentage) {
  // A valid format keeps its own text: in "{{{0}}}" the doubled braces become single ones around
  // the number, giving "{42}", and a format without a placeholder is shown as it is. An index
  // other than 0, a placeholder that is not a number or a brace without its partner drops the
  // whole format, so "{1}%" gives "42" and not "42%".
  struct Case {
    const char* format;
    const char* shown;
  } cases[] = {
      {"{0}", "42"},     {"{0}%", "42%"},  {"{{{0}}}", "{42}"}, {"no number", "no number"},
      {"{1}%", "42"},    {"{0", "42"},     {"{x}", "42"},       {"50}", "42"},
  };
  for (const Case& c : cases) EXPECT_EQ(dq_SceneLoader::FormatProgress(c.format, "42"), c.shown) << c.format;

  // The capture starts before Build so that a warning given while the loader starts would be
  // counted as well.
  LogCapture log;
  Build([](dq_SceneLoader& l) { l.LoadingTextFormat = "{1} %"; });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  Frames(30);
  // Thirty frames pass while the load is running, yet the warning must appear once and not at
  // every update of the text.
  EXPECT_EQ(log.Count("is malformed"), 1);
  EXPECT_FALSE(loader->ProgressText->text().empty());
  // The fallback shows the bare number, so no piece of the broken format may reach the screen.
  EXPECT_EQ(loader->ProgressText->text().find('{'), std::string::npos);
}

TEST_F(SceneLoaderTest, OneBackgroundIsKeptAndTwoRotate) {
  Build([](dq_SceneLoader& l) {
    // With 1 s per picture and 0.5 s between pictures, the 300 frames below cover more than three
    // turns, enough for a wrong change to show up.
    l.TimePerBackground = 1;
    l.TimeBetweenBackground = 0.5f;
  });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  EXPECT_EQ(loader->BackgroundImage->sprite()->name, "first");
  Frames(300);
  EXPECT_EQ(loader->BackgroundImage->sprite()->name, "first");
  EXPECT_EQ(loader->CurrentBackground(), 0);

  // Two pictures: each is shown, faded in, held and faded out in turn.
  manager->SceneList[0].Backgrounds = {Picture("first"), Picture("second")};
  SetUp();
  // SetUp has just made a new manager whose scene has one picture, so the pair has to be set after
  // it and before Build.
  manager->SceneList[0].Backgrounds = {Picture("first"), Picture("second")};
  Build([](dq_SceneLoader& l) {
    l.TimePerBackground = 1;
    l.TimeBetweenBackground = 0.5f;
  });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  EXPECT_EQ(loader->BackgroundImage->sprite()->name, "first");
  EXPECT_TRUE(FramesUntil([&] { return loader->BackgroundImage->sprite()->name == "second"; }, 300));
  // Seeing "first" again proves that the index wraps after the last picture instead of running
  // past the end of the list.
  EXPECT_TRUE(FramesUntil([&] { return loader->BackgroundImage->sprite()->name == "first"; }, 300));
}

TEST_F(SceneLoaderTest, TipsCycleInOrderAndRandomTipsPickAnotherOne) {
  manager->TipsList = {"a", "b", "c"};
  Build([](dq_SceneLoader& l) {
    l.TimePerTip = 1;
    l.FadeTipsSpeed = 4;
  });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  EXPECT_EQ(loader->TipText->text(), "a");
  EXPECT_TRUE(FramesUntil([&] { return loader->TipText->text() == "b"; }, 120));
  EXPECT_TRUE(FramesUntil([&] { return loader->TipText->text() == "c"; }, 300));

  SetUp();
  // The second half works on a new manager and a new loader, so the list is filled again before
  // Build.
  manager->TipsList = {"a", "b", "c"};
  Build([](dq_SceneLoader& l) {
    l.RandomTips = true;
    l.TimePerTip = 1;
  });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  // Which tip a random start picks is not fixed, so it is remembered and the next one is compared
  // with it.
  std::string first = loader->TipText->text();
  // The limit of two seconds is tight for a period of one second: a pick that could repeat the
  // shown tip would miss it in some runs.
  EXPECT_TRUE(FramesUntil([&] { return loader->TipText->text() != first; }, 120));
}

TEST_F(SceneLoaderTest, WithoutTipsOrWithOneRandomTipNothingChangesAndNothingBreaks) {
  // An empty list combined with random tips is the case where a pick from zero entries must not be
  // tried; the text stays empty.
  manager->TipsList.clear();
  Build([](dq_SceneLoader& l) { l.RandomTips = true; });
  loader->LoadLevel("Road");
  Frames(120);
  EXPECT_TRUE(loader->TipText->text().empty());

  SetUp();
  // With one tip there is no other one to pick, so a search that insisted on a different tip would
  // never end.
  manager->TipsList = {"only"};
  Build([](dq_SceneLoader& l) {
    l.RandomTips = true;
    l.TimePerTip = 0.5f;
  });
  loader->LoadLevel("Road");
  // 400 frames are about 6.7 s, which leaves room for up to thirteen turns of 0.5 s, and the index
  // must still be 0 after them.
  Frames(400);
  EXPECT_EQ(loader->TipText->text(), "only");
  EXPECT_EQ(loader->CurrentTip(), 0);
}

TEST_F(SceneLoaderTest, TheThemeColoursTheCornersAndFadesInThePanel) {
  Build();
  // The renderer joins the theme after Build, so the loader has to read the theme's colours when
  // LoadLevel runs and not take them over at its start.
  auto* spark = GameObject::Create("SparkRenderer")->AddComponent<MeshRenderer>();
  loader->loadingColors->front().loadingColors = {{Ref<Renderer>(spark), Color(0, 1, 0, 1)}};
  EXPECT_FALSE(loader->InGameTweenLoadingParticle->gameObject()->activeSelf());
  loader->LoadLevel("Road");
  // No frame has passed since LoadLevel: the panel, the particles and the corner colours are all
  // set within the call, and only the fades and tints take time.
  EXPECT_TRUE(loader->InGameTweenLoadingParticle->gameObject()->activeSelf());
  EXPECT_TRUE(loader->particles[0]->activeSelf());
  EXPECT_EQ(loader->loadingBackGround->topLeft, Color(1, 0, 0, 1));
  // The corner named DownRight in the theme goes to the gradient's bottomRight.
  EXPECT_EQ(loader->loadingBackGround->bottomRight, Color(0, 0, 1, 1));
  EXPECT_EQ(loader->loadingBackGround->topRight, Color(0, 0, 0, 0));  // no item: clear
  Frames(40);
  EXPECT_NEAR(loader->InGameTweenLoadingParticle->alpha(), 1, 1e-4);
  EXPECT_EQ(dq_SceneLoader::sceneName, "Road");
  // After the background's 0.5 s, the particle takes its colour and its tint follows in 0.3 s.
  Frames(60);
  EXPECT_EQ(spark->material()->color(), Color(0, 1, 0, 1));
  // The tint is a separate material property that moves towards the colour. With 0.5 s and then
  // 0.3 s it is done after 48 frames, and 100 have passed here.
  Color tint = spark->material()->GetColor("_TintColor");
  EXPECT_NEAR(tint.g, 1, 1e-3);
  EXPECT_NEAR(tint.r, 0, 1e-3);
}

TEST_F(SceneLoaderTest, ASceneWithoutAThemeEntryStillLoads) {
  Build([](dq_SceneLoader& l) {
    l.SkipType = SceneSkipType::Instant;
    // The list is present but empty, which takes the path for a missing theme; resetting it would
    // stop the load altogether.
    l.loadingColors = std::vector<dq_SceneLoader::Loading>{};
  });
  LogCapture log;
  loader->LoadLevel("Road");
  EXPECT_TRUE(log.Contains("No loading theme for the scene Road"));
  // Without a theme there is no colour tween to wait for, so the operation exists as soon as
  // LoadLevel returns. With a theme the tests have to step frames first.
  EXPECT_TRUE(loader->isOperationStarted());
  EXPECT_TRUE(FramesUntil([&] { return RoadIsActive(); }, 400));
}

TEST_F(SceneLoaderTest, WithoutLoadingColoursOnlyThePanelComesUpAndNothingLoads) {
  // Unset is not the same as empty: the step that leads to the load is not reached, and two
  // seconds later no operation exists.
  Build([](dq_SceneLoader& l) { l.loadingColors.reset(); });
  loader->LoadLevel("Road");
  Frames(120);
  EXPECT_TRUE(loader->InGameTweenLoadingParticle->gameObject()->activeSelf());
  EXPECT_FALSE(loader->isOperationStarted());
  EXPECT_FALSE(RoadIsActive());
}

TEST_F(SceneLoaderTest, AnUnknownSceneIsLoggedAndTheOverlayHidden) {
  Build();
  LogCapture log;
  dq_SceneLoader::Loading theme;
  theme.sceneName = "Nowhere";
  // The theme entry lets "Nowhere" pass the theme step, so what fails is the search for its record
  // in SceneList.
  loader->loadingColors->push_back(theme);
  loader->LoadLevel("Nowhere");
  // The record is looked up after the theme's colour tween of 0.5 s; 60 frames leave room for
  // that.
  Frames(60);
  EXPECT_TRUE(log.Contains("Not found any scene with this name: Nowhere"));
  EXPECT_FALSE(loader->isOperationStarted());
  // All that LoadLevel switched on has to go off again, or the player would be left with an
  // overlay over a scene that never changes.
  EXPECT_FALSE(loader->InGameTweenLoadingParticle->gameObject()->activeSelf());
  EXPECT_FALSE(loader->particles[0]->activeSelf());
  EXPECT_FALSE(loader->loadingBackGround->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(SceneLoaderTest, WithoutTheSettingsAssetTheLoaderWarnsAndLoadsNothing) {
  LogCapture log;
  // The capture above has to exist before this call, because the warning comes while the loader
  // starts.
  Build({}, false);
  EXPECT_TRUE(log.Contains("Not found any scene loader manager in resources folder!"));
  EXPECT_EQ(loader->Manager(), nullptr);
  loader->LoadLevel("Road");
  Frames(60);
  // A missing manager ends in the same message as a missing record, so the loader treats it as
  // having no scenes and does not read through the null pointer.
  EXPECT_TRUE(log.Contains("Not found any scene with this name: Road"));
  EXPECT_FALSE(loader->isOperationStarted());
  EXPECT_FALSE(RoadIsActive());
}

TEST_F(SceneLoaderTest, MemoryIsCleanedUpOnlyAfterALoadHasBeenAsked) {
  Build();
  Frames(120);  // the start-up fade-out ran while the name was still "StartScene"
  EXPECT_EQ(CleanupCounts::unloadUnusedAssets(), 0);
  EXPECT_FLOAT_EQ(loader->FadeImageCanvas->alpha, 0);
  loader->LoadLevel("Road");
  ASSERT_TRUE(UntilFinished());
  // The count was still 0 after the start-up fade, so reaching exactly 1 means one clean-up for
  // this load and none from before it.
  EXPECT_TRUE(FramesUntil([&] { return CleanupCounts::unloadUnusedAssets() == 1; }, 60));
  EXPECT_EQ(GC::collectionCount(), 1);
  EXPECT_EQ(dq_SceneLoader::lastLoadedScene, "Road");
  // The circle fades out after the clean-up work, not when the load itself finishes, so it is
  // waited for separately.
  EXPECT_TRUE(FramesUntil([&] { return loader->LoadingCircleCanvas->alpha == 0; }, 60));
}

TEST_F(SceneLoaderTest, AThemeFillBarTakesThePlaceOfTheFilledImageAndTheCircleSpins) {
  Build([](dq_SceneLoader& l) {
    // The bar is made inside configure and so within the build. It starts switched off so that the
    // loader turning it on can be seen, and has the Filled type so that fillAmount applies.
    GameObject* bar = GameObject::Create("ThemeBar");
    bar->AddComponent<RectTransform>();
    auto* image = bar->AddComponent<Image>();
    image->setType(Image::Type::Filled);
    bar->SetActive(false);
    l.LoadingFillBar = Ref<Image>(image);
  });
  loader->LoadLevel("Road");
  ASSERT_TRUE(FramesUntil([&] { return loader->isOperationStarted(); }, 60));
  // The rotation is copied before the step; one frame must turn the circle by more than one
  // degree.
  const Quaternion before = loader->LoadingCircle->localRotation();
  Frames(1);
  EXPECT_TRUE(loader->LoadingFillBar->gameObject()->activeSelf());
  EXPECT_GT(Quaternion::Angle(before, loader->LoadingCircle->localRotation()), 1.0f);
  ASSERT_TRUE(UntilFinished());
  EXPECT_GT(loader->LoadingFillBar->fillAmount(), 0.99f);
  // Just one of the two bars is driven: with a theme bar set, the plain image and its lerp value
  // stay at 0.
  EXPECT_FLOAT_EQ(loader->FilledImage->fillAmount(), 0);
  EXPECT_FLOAT_EQ(loader->lerpValue(), 0);
}

TEST_F(SceneLoaderTest, UtilsFindTheLoaderAndWarnWithoutOne) {
  LogCapture log;
  // No loader exists yet, so the helper must answer with null and a warning.
  EXPECT_EQ(dq_SceneLoaderUtils::GetLoader(), nullptr);
  EXPECT_TRUE(log.Contains("Don't have any scene loader in this scene."));
  Build();
  EXPECT_EQ(dq_SceneLoaderUtils::GetLoader(), loader.get());
  // Records are found by SceneName, the name used for loading, not by the text shown to the
  // player.
  EXPECT_EQ(manager->GetSceneInfo("Road")->DisplayName, "The Road");
  EXPECT_TRUE(manager->HasTips());
  manager->TipsList.clear();
  EXPECT_FALSE(manager->HasTips());
}

}  // namespace

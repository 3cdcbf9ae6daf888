// The gameplay scene's small self-contained components and the standalone car scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AnimationClip.h"
#include "platform/scene/Animator.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Light.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/canvas/EventSystem.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "run/effects/CarEffects.h"
#include "run/effects/TemplateComponents.h"
#include "run/ZEP_Properties.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Shared setup for the small components: it records logged warnings and errors so that tests can
// count them, and offers helpers for the settings asset, the listener and clicks. Frames last 1/60
// s here, so durations go through FramesFor.
class Templates : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    // Dropped here and again in TearDown, so settings registered by one test don't carry over into
    // the next.
    ZEP_Properties::ForgetCached();
    sink_ = Debug::AddSink([this](LogType t, const std::string& line) {
      if (t == LogType::Warning) warnings.push_back(line);
      if (t == LogType::Error) errors.push_back(line);
    });
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's pointer, so it has to go before the fixture does.
    Debug::RemoveSink(sink_);
    ZEP_Properties::ForgetCached();
    EngineTest::TearDown();
  }
  // Registers blank settings and returns the same shared object, so a test can fill in a clip
  // after registration and the components still see it.
  std::shared_ptr<ZEP_Properties> Settings() {
    auto props = std::make_shared<ZEP_Properties>();
    engine().RegisterResource(ZEP_Properties::resourceName, typeid(ZEP_Properties), props);
    return props;
  }
  // Sounds are made as children of this object, which is why the tests count its children to count
  // playing sounds.
  GameObject* Listener() {
    GameObject* go = GameObject::Create("Main Camera");
    go->AddComponent<AudioListener>();
    return go;
  }
  // Sends the click straight through the event hierarchy, starting at the given object and going
  // up to a parent that handles it. No pointer position or raycast is involved.
  static void Click(GameObject* button) {
    ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(button, [](IPointerClickHandler& h) {
      PointerEventData e;
      h.OnPointerClick(e);
    });
  }
  // Rounds to the nearest frame, because the float division can land just below a whole number:
  // 0.3 s must give 18 frames, not 17.
  int FramesFor(float seconds) const { return static_cast<int>(seconds / frameTime_ + 0.5f); }

  // Both lists grow over the whole test, so a test that counts the warnings of one action clears
  // them first.
  std::vector<std::string> warnings, errors;

 private:
  int sink_ = 0;
};

// ---- click sound ------------------------------------------------------------------------------

// Clicks happen on the pause menu, at time scale 0: the sound still plays out and goes away.
TEST_F(Templates, AClickPlaysTheSettingsClipOnTheListenerAndCleansUpWhilePaused) {
  Settings()->buttonClickAudioClip = AudioClip::Create("Click", 0.2f);
  GameObject* ear = Listener();
  GameObject* button = GameObject::Create("Resume");
  GameObject* label = GameObject::Create("Label");
  label->transform()->SetParent(button->transform(), false);
  button->AddComponent<ZEP_ButtonSound>();
  Frames(1);
  // Stopped only after the first frame, so the components have started normally before the pause.
  engine().setTimeScale(0);

  Click(label);  // the click reaches the button through its child
  // An assert, not an expect, since GetChild(0) below needs the child to exist.
  ASSERT_EQ(1, ear->transform()->childCount());
  auto* s = ear->transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>();
  ASSERT_NE(nullptr, s);
  EXPECT_EQ("Click", s->gameObject()->name());
  EXPECT_FLOAT_EQ(1, s->volume());
  EXPECT_FLOAT_EQ(0, s->minDistance());
  EXPECT_FLOAT_EQ(0, s->maxDistance());
  EXPECT_FALSE(s->loop);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  // Neither the zero distances nor the stopped time scale takes anything off the volume.
  EXPECT_FLOAT_EQ(1, s->audibleVolume());

  Click(button);  // each click its own sound
  EXPECT_EQ(2, ear->transform()->childCount());
  // 18 frames outlast both 0.2 s clips, which need 12, though the second started a frame after the
  // first. Cleanup must therefore run on unscaled time.
  Frames(FramesFor(0.3f));
  EXPECT_EQ(0, ear->transform()->childCount());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Templates, AClickWithoutAClipOrSettingsWarnsOnceAndMakesNothing) {
  GameObject* ear = Listener();
  GameObject* button = GameObject::Create("Button");
  button->AddComponent<ZEP_ButtonSound>();
  Frames(1);
  // Clears whatever startup logged, so the count below belongs to the click alone.
  warnings.clear();
  Click(button);  // no settings asset at all
  EXPECT_EQ(1u, warnings.size());
  Settings();     // settings without a click clip
  warnings.clear();
  Click(button);
  EXPECT_EQ(1u, warnings.size());
  EXPECT_EQ(0, ear->transform()->childCount());
}

// ---- slide-in buttons -------------------------------------------------------------------------

TEST_F(Templates, ASlideStartsOffsetAndLandsHomeOnUnscaledTime) {
  // Home is (40, 10); the start lies 1000 units away sideways or 500 up or down. At 50 units a
  // frame that makes 1000 / 50 = 20 frames or 500 / 50 = 10.
  struct Case {
    ZEP_ButtonSlideAnimation::SlideFrom from;
    Vector2 start;
    int frames;  // at 3000 u/s and 1/60 s frames: 50 units a frame
  } cases[] = {
      {ZEP_ButtonSlideAnimation::SlideFrom::Left, {-1000 + 40, 10}, 20},
      {ZEP_ButtonSlideAnimation::SlideFrom::Right, {1000 + 40, 10}, 20},
      {ZEP_ButtonSlideAnimation::SlideFrom::Top, {40, 510}, 10},
      {ZEP_ButtonSlideAnimation::SlideFrom::Buttom, {40, -490}, 10},
  };
  engine().setTimeScale(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    GameObject* go = GameObject::Create("Button");
    // Inactive while it is put together, so that the slide begins with its direction and home
    // position already set.
    go->SetActive(false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->setAnchoredPosition({40, 10});
    auto* slide = go->AddComponent<ZEP_ButtonSlideAnimation>();
    slide->slideFrom = c.from;
    go->SetActive(true);
    // Checked with no frame in between: the offset is applied on activation, so the button is
    // never drawn at home before it slides.
    EXPECT_EQ(c.start, rect->anchoredPosition());
    // One frame short of the count it must still be moving, which pins the landing to an exact
    // frame.
    Frames(c.frames - 1);
    EXPECT_TRUE(slide->sliding());
    Frames(1);
    EXPECT_FALSE(slide->sliding());
    EXPECT_TRUE(slide->ended());
    EXPECT_EQ(Vector2(40, 10), rect->anchoredPosition());
    // Shown again: it slides in again from the same home.
    go->SetActive(false);
    EXPECT_EQ(Vector2(40, 10), rect->anchoredPosition());
    go->SetActive(true);
    // The same start as before shows that home was kept. An offset taken from any other position
    // would shift the second slide.
    EXPECT_EQ(c.start, rect->anchoredPosition());
    Destroy(go);
    // Destroy takes effect with the frame, so the next case begins without this button.
    Frames(1);
  }
}

TEST_F(Templates, ASlideWaitsForTheOneBeforeItAndPlaysItsSound) {
  Settings()->labelSlideAudioClip = AudioClip::Create("Whoosh", 0.1f);
  GameObject* ear = Listener();
  auto make = [](const char* name) {
    GameObject* go = GameObject::Create(name);
    // Both stay inactive until the link and the sound flag below are set, since activation starts
    // the slide.
    go->SetActive(false);
    go->AddComponent<RectTransform>();
    return go->AddComponent<ZEP_ButtonSlideAnimation>();
  };
  ZEP_ButtonSlideAnimation* first = make("First");
  ZEP_ButtonSlideAnimation* second = make("Second");
  second->playWhenThisEnds = first;
  second->playSound = true;
  first->gameObject()->SetActive(true);
  second->gameObject()->SetActive(true);
  // Already offset by activation, so this is the waiting position and not home.
  const Vector2 parked = second->GetComponent<RectTransform>()->anchoredPosition();
  // The default slide lasts 20 frames. After 19 the first is still moving; after 21 it has landed
  // and the second has begun.
  Frames(19);
  EXPECT_TRUE(first->sliding());
  EXPECT_EQ(parked, second->GetComponent<RectTransform>()->anchoredPosition());
  EXPECT_EQ(0, ear->transform()->childCount());  // the sound comes with the move
  Frames(2);
  EXPECT_TRUE(first->ended());
  EXPECT_NE(parked, second->GetComponent<RectTransform>()->anchoredPosition());
  ASSERT_EQ(1, ear->transform()->childCount());
  EXPECT_EQ("Whoosh", ear->transform()->GetChild(0)->gameObject()->name());
  // Enough for the second slide to land, and well past the 6 frames its 0.1 s sound needs.
  Frames(20);
  EXPECT_TRUE(second->ended());
  EXPECT_EQ(0, ear->transform()->childCount());

  // A slide to wait for that is switched off never lands: no waiting for it.
  first->gameObject()->SetActive(false);
  second->gameObject()->SetActive(false);
  second->gameObject()->SetActive(true);
  Frames(1);
  // parked still serves for comparison because showing the button again puts it back at the same
  // offset; one frame later it has to have left.
  EXPECT_NE(parked, second->GetComponent<RectTransform>()->anchoredPosition());
}

// ---- horn, lights, ambient sounds ---------------------------------------------------------------

class HornCounter : public MonoBehaviour {
 public:
  // SendMessage finds methods by their registered name, so the handler has to be registered here
  // to be reachable.
  HornCounter() { RegisterMethod("Horn", [this] { ++horns; }); }
  int horns = 0;
};

TEST_F(Templates, TheHornReachesThePlayerCarAndNeedsNoReceiver) {
  auto* siren = GameObject::Create("Siren")->AddComponent<ZEP_ButtonSiren>();
  siren->Horn();  // no player yet
  GameObject* car = GameObject::Create("Car");
  car->setTag("Player");
  siren->Horn();
  // The first press found no player, so the lookup by tag is made again on a later press instead
  // of keeping the failure.
  EXPECT_EQ(car, siren->player.get());
  EXPECT_TRUE(errors.empty());  // nothing on the car answers: not an error
  auto* counter = car->AddComponent<HornCounter>();
  // The message goes to the siren, whose Horn passes it on to the car. The counter was added after
  // the earlier presses, so exactly one is expected.
  siren->SendMessage("Horn");  // scene controls call it by name
  EXPECT_EQ(1, counter->horns);
}

TEST_F(Templates, SirenGroupsAlternateAndHeadlightsBlinkOnlyWhileSwitchedOn) {
  auto* siren = GameObject::Create("Police")->AddComponent<ZEP_LightsSiren>();
  auto light = [](const char* name) { return Ref<Light>(GameObject::Create(name)->AddComponent<Light>()); };
  Ref<Light> red = light("Red"), blue = light("Blue"), head = light("Head");
  // Lights start dark, so any intensity seen later was written by the siren.
  for (auto l : {red, blue, head}) l->intensity = 0;
  siren->redLights = {red};
  siren->blueLights = {blue, nullptr};  // a missing light is skipped
  siren->headLights = {head};
  Frames(30);
  // With both switches off the sum stays zero, which covers the three lights in one check.
  EXPECT_FLOAT_EQ(0, red->intensity + blue->intensity + head->intensity);

  siren->sirenOn = true;
  float redMax = 0, blueMax = 0;
  bool bothBright = false;
  // One second of frames, long enough for both groups to reach their peak. Brightness is compared
  // within the same frame, as the maxima alone couldn't show whether the groups overlap.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    redMax = std::max(redMax, red->intensity);
    blueMax = std::max(blueMax, blue->intensity);
    bothBright |= red->intensity > 3 && blue->intensity > 3;
  }
  EXPECT_GT(redMax, 3.5f);
  EXPECT_GT(blueMax, 3.5f);
  EXPECT_FALSE(bothBright);  // the two groups take turns
  EXPECT_FLOAT_EQ(0, head->intensity);
  siren->sirenOn = false;
  siren->flashLightsOn = true;
  Frames(60);
  // A small limit instead of exact zero leaves room for lights that fade out.
  EXPECT_LT(red->intensity + blue->intensity, 0.01f);
  // HeadTarget takes the time as an argument, so the blink can be checked without hitting a
  // certain frame: full at the start of the period, dark at three quarters of it.
  EXPECT_FLOAT_EQ(siren->headLightIntensity, siren->HeadTarget(0));
  EXPECT_FLOAT_EQ(0, siren->HeadTarget(siren->flashPeriod * 0.75f));
}

TEST_F(Templates, BlueFlickerVariesItsLightWithinTheRange) {
  GameObject* go = GameObject::Create("Blue");
  auto* light = go->AddComponent<Light>();
  auto* flicker = go->AddComponent<BlueLightFlicker>();
  std::vector<float> seen;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    seen.push_back(light->intensity);
  }
  // The test never sets this field; the component picks up the light on its own object.
  EXPECT_EQ(light, flicker->m_PointLight.get());
  for (float v : seen) {
    EXPECT_GE(v, flicker->minIntensity);
    EXPECT_LE(v, flicker->maxIntensity);
  }
  std::sort(seen.begin(), seen.end());
  // unique drops only neighbouring duplicates, so the values are sorted first. More than four
  // different ones in 30 frames rule out a constant or a plain on/off light.
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 4);
}

TEST_F(Templates, CameraWobbleIsStillAtRestAndBoundedAtSpeed) {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->setLocalPosition({0, 2, -5});
  auto* motion = cam->AddComponent<cameraMotion>();
  Frames(20);  // no car: no speed, no wobble
  EXPECT_EQ(Vector3(0, 2, -5), cam->transform()->localPosition());
  float biggest = 0;
  for (int i = 0; i < 200; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    // Speed zero gives exactly no wobble at any time, not merely a small one.
    EXPECT_EQ(Vector3(), motion->Wobble(t, 0));
    biggest = std::max(biggest, motion->Wobble(t, 200).magnitude());
    // Two axes at full size together reach wobbleSize times the square root of 2, about 1.414, and
    // 1.42 adds a little for rounding.
    EXPECT_LE(motion->Wobble(t, 100).magnitude(), motion->wobbleSize * 1.42f);
  }
  EXPECT_GT(biggest, motion->wobbleSize * 0.5f);
  EXPECT_LE(biggest, motion->wobbleSize * 1.42f);  // each axis within the size
}

TEST_F(Templates, AmbientSoundsPlayOnceEachAtTheirMoments) {
  GameObject* go = GameObject::Create("Ambient");
  auto* ambient = go->AddComponent<ZEP_SFXAmbient>();
  ambient->wolfClip = AudioClip::Create("Wolf", 2);
  ambient->owlClip = AudioClip::Create("Owl", 2);
  ambient->wolfMoments = {0.5f};
  ambient->owlMoments = {1.0f, 1.5f};
  // The checks keep 0.1 s away from the moments: nothing at 0.4 s, the wolf at 0.6 s, and at 1.6 s
  // both owls as well, with the 2 s wolf clip still playing.
  Frames(FramesFor(0.4f));
  EXPECT_EQ(0, go->transform()->childCount());
  Frames(FramesFor(0.2f));
  ASSERT_EQ(1, go->transform()->childCount());
  auto* s = go->transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>();
  EXPECT_EQ("Ambient SFX Wolf", s->gameObject()->name());
  EXPECT_EQ("Wolf", s->clip()->name);
  EXPECT_FLOAT_EQ(0.2f, s->volume());
  Frames(FramesFor(1.0f));
  EXPECT_EQ(3, go->transform()->childCount());
  // At 4.1 s even the last owl, begun at 1.5 s, has ended at 3.5 s. A repeated sound would still
  // show up as a child.
  Frames(FramesFor(2.5f));  // each played out and gone, none repeated
  EXPECT_EQ(0, go->transform()->childCount());
}

// ---- timed helpers ------------------------------------------------------------------------------

TEST_F(Templates, SelfDestroyAfterASecondAndColliderOnAfterHalfASecond) {
  Ref<GameObject> gone = GameObject::Create("Sparks");
  gone->AddComponent<ZEP_SelfDestroy>();
  GameObject* box = GameObject::Create("Pickup");
  auto* collider = box->AddComponent<BoxCollider>();
  collider->setEnabled(false);
  box->AddComponent<ZEP_DelayedCollider>();
  // The two timers are read on one timeline: collider off at 0.45 s and on at 0.55 s, object there
  // at 0.95 s and gone at 1.05 s.
  Frames(FramesFor(0.45f));
  EXPECT_FALSE(collider->enabled());
  Frames(FramesFor(0.1f));
  EXPECT_TRUE(collider->enabled());
  Frames(FramesFor(0.4f));
  EXPECT_TRUE(gone);
  Frames(FramesFor(0.1f));
  EXPECT_FALSE(gone);
}

TEST_F(Templates, SetComMovesTheCentreOfMassToItsMarker) {
  GameObject* car = GameObject::Create("Car");
  auto* body = car->AddComponent<Rigidbody>();
  GameObject* mark = GameObject::Create("COM");
  mark->transform()->SetParent(car->transform(), false);
  mark->transform()->setLocalPosition({0, -0.4f, 0.2f});
  // COM is assigned after AddComponent has returned, so the component must read it no earlier than
  // its start in the next frame.
  car->AddComponent<ZEP_SetCOM>()->COM = mark->transform();
  Frames(1);
  EXPECT_EQ(Vector3(0, -0.4f, 0.2f), body->centerOfMass());
  // Both the body and the marker are missing, yet a single warning is expected.
  GameObject::Create("Bare")->AddComponent<ZEP_SetCOM>();  // nothing to set: a warning only
  warnings.clear();
  Frames(1);
  EXPECT_EQ(1u, warnings.size());
}

// ---- lightmaps, text bump, watermark ------------------------------------------------------------

TEST_F(Templates, LightmapsHolderIsMadeWhenMissingAndCopiesPairs) {
  ZEP_SetLightmapsManually* made = ZEP_SetLightmapsManually::Instance();
  ASSERT_NE(nullptr, made);
  EXPECT_EQ("SetLightmaps", made->gameObject()->name());
  // The holder made by the first call is reused; a second call must not add another.
  EXPECT_EQ(made, ZEP_SetLightmapsManually::Instance());

  auto renderer = [](const char* name) { return GameObject::Create(name)->AddComponent<MeshRenderer>(); };
  Renderer* ref = renderer("Ref");
  ref->lightmapIndex = 3;
  ref->lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0};
  Renderer* target = renderer("Target");
  Renderer* extra = renderer("Extra");
  made->referenceRenderers = {ref};
  // Renderers are paired by index. The second target has no partner, so it keeps its index of -1
  // and causes the one warning.
  made->targetRenderers = {target, extra};
  made->AlignLightmaps();
  EXPECT_EQ(3, target->lightmapIndex);
  EXPECT_EQ(Vector4(0.5f, 0.5f, 0.25f, 0), target->lightmapScaleOffset);
  EXPECT_EQ(-1, extra->lightmapIndex);  // no reference for it
  EXPECT_EQ(1u, warnings.size());
}

TEST_F(Templates, LightmapsHolderOfTheSceneIsFound) {
  GameObject* go = GameObject::Create("Lightmaps");
  auto* own = go->AddComponent<ZEP_SetLightmapsManually>();
  EXPECT_EQ(own, ZEP_SetLightmapsManually::Instance());
  // No holder under the default name exists, so finding the scene's own one created nothing.
  EXPECT_EQ(nullptr, GameObject::Find("SetLightmaps"));
}

TEST_F(Templates, TextBumpReplaysOnlyWhenTheTextChanges) {
  GameObject* go = GameObject::Create("Score");
  auto* text = go->AddComponent<Text>();
  text->setText("1");
  auto* anim = go->AddComponent<Animation>();
  // Leaves the scaler as the one thing that can start the clip.
  anim->playAutomatically = false;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Bump";
  clip->SetCurve("", "localScale.x", AnimationCurve::Linear(0, 1.4f, 0.3f, 1));
  anim->clip = clip;
  go->AddComponent<ZEP_TextScaler>();
  Frames(5);
  EXPECT_FALSE(anim->isPlaying());  // the first text is no change
  text->setText("2");
  Frames(1);
  EXPECT_TRUE(anim->IsPlaying("Bump"));
  // About 0.17 s into the 0.3 s bump, so it is still running when the text changes again.
  Frames(10);
  text->setText("3");  // a change mid-bump starts it over
  Frames(1);
  // Without a restart the time would be near 0.18 s; after one it is a frame at most.
  EXPECT_LT((*anim)["Bump"]->time, 0.05f);
  // Half a second lets the bump end, so a replay caused by the same text would be noticed below.
  Frames(30);
  EXPECT_FALSE(anim->isPlaying());
  text->setText("3");  // the same text again
  Frames(3);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Templates, OnlyTheFirstWatermarkLivesOnAcrossSceneLoads) {
  // Both scenes build their own watermark, so the second load creates a duplicate that has to give
  // way to the one carried over.
  auto build = [] { GameObject::Create("Watermark")->AddComponent<ZEP_Watermark>(); };
  engine().RegisterScene(0, "Menu", build);
  engine().RegisterScene(1, "Run", build);
  ASSERT_TRUE(engine().LoadSceneNow(0));
  Frames(1);
  // Held as a Ref so that it would turn false if the scene load destroyed the watermark.
  Ref<ZEP_Watermark> first = ZEP_Watermark::instance;
  ASSERT_TRUE(first);
  ASSERT_TRUE(engine().LoadSceneNow(1));
  Frames(1);
  EXPECT_TRUE(first);
  EXPECT_EQ(first.get(), ZEP_Watermark::instance.get());
  // The frame before this lets the duplicate's removal take effect.
  EXPECT_EQ(1u, FindObjectsOfType<ZEP_Watermark>().size());
}

// ---- animator state that closes its panel --------------------------------------------------------

TEST_F(Templates, ClosingStateHidesItsPanelWhenItEnds) {
  auto ctrl = std::make_shared<AnimatorController>();
  AnimatorState& closing = ctrl->AddState("Close");
  closing.length = 0.5f;
  closing.AddStateMachineBehaviour<EndClosePanel>();
  // Exit time is a share of the state's length, so 1 means after the full 0.5 s. Leaving the state
  // is what hides the panel: still shown at 0.4 s, hidden at 0.6 s.
  closing.AddTransition("Closed").ExitTime(1);
  ctrl->AddState("Closed");
  GameObject* panel = GameObject::Create("Panel");
  panel->AddComponent<Animator>()->setRuntimeAnimatorController(ctrl);
  Frames(FramesFor(0.4f));
  EXPECT_TRUE(panel->activeSelf());
  Frames(FramesFor(0.2f));
  EXPECT_FALSE(panel->activeSelf());
}

// ---- standalone car scripts -----------------------------------------------------------------------

TEST_F(Templates, DamageThickensTheSmokeAsHealthDrops) {
  auto* damage = GameObject::Create("Car")->AddComponent<Damage>();
  GameObject* light = GameObject::Create("Smoke1");
  GameObject* heavy = GameObject::Create("Smoke2");
  light->SetActive(false);
  heavy->SetActive(false);
  damage->damageSmoke1 = light;
  damage->damageSmoke2 = heavy;
  ASSERT_EQ(6, damage->Health);
  // One row per hit, starting from health 6: light smoke at 4 and 3, heavy at 2 and 1, none at 0
  // or below. The order matters, because health carries over from row to row.
  struct Row {
    int health;
    bool light, heavy;
  } rows[] = {{5, false, false}, {4, true, false}, {3, true, false}, {2, false, true},
              {1, false, true},  {0, false, false}, {-1, false, false}};
  for (const Row& r : rows) {
    damage->DamageCar();
    EXPECT_EQ(r.health, damage->Health);
    EXPECT_EQ(r.light, light->activeSelf()) << r.health;
    EXPECT_EQ(r.heavy, heavy->activeSelf()) << r.health;
  }
  damage->damageSmoke1 = nullptr;  // missing smoke objects are skipped
  // The hit takes health from 3 to 2, where light smoke gives way to heavy, so the missing object
  // is really reached. Getting through the call is the whole check.
  damage->Health = 3;
  damage->DamageCar();
}

TEST_F(Templates, RandomBoolFollowsTheCoverage) {
  auto* asset = GameObject::Create("Props")->AddComponent<ChARandomGrapgicAsset>();
  EXPECT_EQ(50, asset->Coverage);
  // Captures by reference and reads Coverage on each draw, so the same lambda serves the three
  // settings.
  auto share = [&] {
    int yes = 0;
    for (int i = 0; i < 1000; ++i) yes += asset->randomBool();
    return yes;
  };
  asset->Coverage = 0;
  // The ends are exact: 0 gives no hit and 100 no miss in a thousand draws.
  EXPECT_EQ(0, share());
  asset->Coverage = 100;
  EXPECT_EQ(1000, share());
  asset->Coverage = 50;
  // A thousand even draws have a standard deviation of about 16, so 80 is five times that and a
  // chance failure is very unlikely.
  EXPECT_NEAR(500, share(), 80);
}

}  // namespace

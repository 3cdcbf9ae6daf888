// The template's small scene components and the remaining test scripts.
#include <gtest/gtest.h>

#include "backend/KitOperationsSupport.h"
#include "devtools/template/CameraShake.h"
#include "devtools/template/ZEP_CheckInternetConnection.h"
#include "devtools/template/ZEP_ChopperSledge.h"
#include "devtools/template/ZEP_LevelHandler.h"
#include "devtools/template/ZEP_LightsShowroom.h"
#include "devtools/template/ZEP_OrbitCamera.h"
#include "devtools/template/ZEP_UAdsFreeCoins.h"
#include "devtools/template/ZEP_UAdsWatchVideoToContinue.h"
#include "devtools/testscripts/Boollet.h"
#include "devtools/testscripts/Shoot.h"
#include "devtools/testscripts/TestAudioMixer.h"
#include "devtools/testscripts/pucksLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "run/ZEP_Properties.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Builds small scenes in code, steps the engine a frame at a time and checks what the components
// did to transforms, active flags, stored preferences and sound. A typical test adds a component,
// fills in its public fields, runs Frames() and only then looks at the result. The probe address
// and the cached ZEP_Properties are static and outlive a test, so the fixture resets both before
// and after each one. Tests that depend on the advertising switches call Settings() before they
// create the component that reads them.
class TemplateParts : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    ZEP_Properties::ForgetCached();
    // With no address the probe reports no connection, so a test is offline unless it sets an
    // address itself.
    ZEP_CheckInternetConnection::probeAddress.clear();
  }
  // Undoes SetUp in reverse order, with the base class last, so neither static value leaks into
  // the next test.
  void TearDown() override {
    ZEP_CheckInternetConnection::probeAddress.clear();
    ZEP_Properties::ForgetCached();
    EngineTest::TearDown();
  }
  // Registers a new settings object and returns it still shared with the engine, so a test can
  // turn switches on after the call. Switches set on an earlier object are not carried over.
  std::shared_ptr<ZEP_Properties> Settings() {
    auto props = std::make_shared<ZEP_Properties>();
    engine().RegisterResource(ZEP_Properties::resourceName, typeid(ZEP_Properties), props);
    // Drops any pointer cached earlier; otherwise components could go on reading the previous
    // settings object.
    ZEP_Properties::ForgetCached();
    return props;
  }
};

TEST_F(TemplateParts, TheProbeIsTrueOnlyForAnAnswerOf200) {
  backendtest::FakeHttpServer server;
  ZEP_CheckInternetConnection::probeAddress = server.baseUrl() + "probe";
  // The 204 row separates the two calls: CheckConnection accepts only 200, while HasConnection
  // also accepts 204. Both reject 404 and 500.
  const struct {
    int status;
    bool check, has;
  } cases[] = {{200, true, true}, {204, false, true}, {404, false, false}, {500, false, false}};
  for (const auto& c : cases) {
    server.status = c.status;
    EXPECT_EQ(c.check, ZEP_CheckInternetConnection::CheckConnection()) << c.status;
    EXPECT_EQ(c.has, ZEP_CheckInternetConnection::HasConnection()) << c.status;
  }
  // Here no status arrives at all, unlike the 404 and 500 rows, where a server does answer.
  ZEP_CheckInternetConnection::probeAddress = "http://127.0.0.1:1/";  // nobody listens
  EXPECT_FALSE(ZEP_CheckInternetConnection::CheckConnection());
  ZEP_CheckInternetConnection::probeAddress.clear();
  EXPECT_FALSE(ZEP_CheckInternetConnection::HasConnection());
}

TEST_F(TemplateParts, WithoutAConnectionTheProbeAndTheFreeCoinsButtonHide) {
  // The switch is on, so the settings give no reason to hide the button; its hiding below has to
  // come from the missing connection.
  Settings()->useAdsForFreeCoins = true;
  GameObject* coins = GameObject::Create("FreeCoins");
  coins->AddComponent<ZEP_UAdsFreeCoins>();
  Frames(1);
  // The test adds no probe of its own, so Instance() has to supply one even though the scene was
  // built without it.
  ZEP_CheckInternetConnection* probe = ZEP_CheckInternetConnection::Instance();
  ASSERT_NE(nullptr, probe);
  EXPECT_EQ("CheckInternetConnection", probe->gameObject()->name());
  EXPECT_FALSE(probe->hasConnection);
  EXPECT_FALSE(probe->gameObject()->activeSelf());
  EXPECT_FALSE(coins->activeSelf());
}

TEST_F(TemplateParts, TheVideoButtonsHideWhenTheirSwitchIsOff) {
  Settings();  // both switches off
  GameObject* coins = GameObject::Create("FreeCoins");
  auto* free = coins->AddComponent<ZEP_UAdsFreeCoins>();
  GameObject* cont = GameObject::Create("Continue");
  auto* video = cont->AddComponent<ZEP_UAdsWatchVideoToContinue>();
  Frames(1);
  EXPECT_FALSE(coins->activeSelf());
  EXPECT_FALSE(free->enabled());
  EXPECT_FALSE(cont->activeSelf());
  EXPECT_FALSE(video->enabled());

  // Registers a second settings object in which only this switch is turned on.
  Settings()->useAdsForContinueTheGame = true;
  // The first button is already inactive with its component disabled, so a new one is needed to
  // meet the changed switch.
  GameObject* kept = GameObject::Create("Continue2");
  kept->AddComponent<ZEP_UAdsWatchVideoToContinue>();
  Frames(1);
  // There is no connection here either, yet this button stays: unlike the free coins button, it is
  // not hidden for that reason.
  EXPECT_TRUE(kept->activeSelf());
}

TEST_F(TemplateParts, ModesNotOwnedShowTheirPriceAndAPurchaseOwnsThem) {
  // Each mode needs a collider and a child named exactly "Price Label", because the label is
  // looked up by that name.
  auto mode = [](const char* name) {
    GameObject* m = GameObject::Create(name);
    m->AddComponent<BoxCollider>();
    GameObject::Create("Price Label")->transform()->SetParent(m->transform(), false);
    return m;
  };
  GameObject* go = GameObject::Create("Levels");
  // Kept inactive until the list is filled, so the component's start-up code finds three modes and
  // not an empty list.
  go->SetActive(false);
  auto* levels = go->AddComponent<ZEP_LevelHandler>();
  for (const char* n : {"Free", "Highway", "Arena"}) levels->modes.emplace_back(mode(n));
  go->SetActive(true);
  Frames(1);
  // A missing key would give the default 0, so the 1 shows that ownership of mode 0 has been
  // stored.
  EXPECT_EQ(1, PlayerPrefs::GetInt("OwnedModeIndex0", 0));
  // An owned mode has its collider on and its label hidden; an unowned one is the reverse. Modes 0
  // and 1 are owned at this point, and mode 2 shows its price.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i < 2, levels->modes[i]->GetComponent<BoxCollider>()->enabled()) << i;
    EXPECT_EQ(i == 2, levels->modes[i]->transform()->Find("Price Label")->gameObject()->activeSelf()) << i;
  }
  // The purchase takes effect within the call: no frame runs before the checks.
  levels->Purchase(2);
  EXPECT_TRUE(levels->modes[2]->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(levels->modes[2]->transform()->Find("Price Label")->gameObject()->activeSelf());
  // Valid indices are 0 to 2. An index past the end must not leave an ownership key behind in the
  // preferences.
  levels->Purchase(7);  // no such mode: nothing
  EXPECT_FALSE(PlayerPrefs::HasKey("OwnedModeIndex7"));
}

TEST_F(TemplateParts, TheSledgeSitsOnTheGroundUnderItsWheelOrHangsAtFullTravel) {
  GameObject* ground = GameObject::Create("Ground");
  ground->AddComponent<BoxCollider>()->setSize({20, 1, 20});
  ground->transform()->setPosition({0, -0.5f, 0});  // top at y 0
  GameObject* chopper = GameObject::Create("Chopper");
  chopper->transform()->setPosition({0, 0.8f, 0});
  auto* wheel = GameObject::Create("Wheel")->AddComponent<WheelCollider>();
  // Passing false keeps the local pose, so the wheel sits exactly at the chopper's position and
  // moves with it.
  wheel->transform()->SetParent(chopper->transform(), false);
  wheel->setRadius(0.3f);
  wheel->setSuspensionDistance(0.6f);
  auto* sledgeObject = GameObject::Create("Sledge");
  auto* sledge = chopper->AddComponent<ZEP_ChopperSledge>();
  sledge->col = wheel;
  sledge->sledge = sledgeObject->transform();
  // From y 0.8 the wheel can reach down 0.6 of travel plus 0.3 of radius, to -0.1, so it meets the
  // ground at 0 and its centre rests at 0.3.
  Frames(2);
  EXPECT_NEAR(0.3f, sledgeObject->transform()->position().y, 1e-3f);  // ground + radius
  EXPECT_FLOAT_EQ(100, wheel->brakeTorque());

  // From y 5 the lowest reach is 5 - 0.6 - 0.3 = 4.1, well above the ground, so the sledge hangs
  // at 5 - 0.6 = 4.4.
  chopper->transform()->setPosition({0, 5, 0});
  Frames(1);
  EXPECT_NEAR(5 - 0.6f, sledgeObject->transform()->position().y, 1e-3f);
}

TEST_F(TemplateParts, TheShakeKeepsItsFullStrengthAroundThePoseReached) {
  GameObject* cam = GameObject::Create("Camera");
  auto* shake = cam->AddComponent<CameraShake>();
  Frames(1);
  EXPECT_FLOAT_EQ(shake->shake_intensity, shake->temp_shake_intensity);
  const Vector3 before = cam->transform()->position();
  Frames(1);
  // The working intensity still equals the configured one after another frame, so the shake does
  // not fade.
  EXPECT_FLOAT_EQ(shake->shake_intensity, shake->temp_shake_intensity);
  EXPECT_LE(Vector3::Distance(before, cam->transform()->position()), shake->shake_intensity + 1e-4f);
  // The origin follows the camera, so the next shake starts from where this one ended and not from
  // the first pose.
  EXPECT_EQ(cam->transform()->position(), shake->originPosition);
}

TEST_F(TemplateParts, ABulletFliesForwardAndIsGoneAfterThreeSeconds) {
  GameObject* b = GameObject::Create("Bullet");
  // The raw pointer dangles once the bullet is destroyed; the Ref turns false instead and can
  // still be tested.
  Ref<GameObject> ref(b);
  b->AddComponent<Boollet>()->speed = 10;
  Frames(60);
  // Sixty frames are one second, so speed 10 gives z 10. The tolerance is a little under two
  // frames of travel, at 10/60 each.
  EXPECT_NEAR(10, b->transform()->position().z, 0.3f);
  // Brings the total to 185 frames, about 3.08 s, just past the bullet's lifetime.
  Frames(125);
  EXPECT_FALSE(ref);
}

TEST_F(TemplateParts, TheMixerTestTogglesSnapshotsAndLowersThePitch) {
  auto mixer = AudioMixer::Create("TestMixer");
  mixer->AddParameter("Volume", 0);
  auto normal = mixer->AddSnapshot("Normal");
  auto hitSnap = mixer->AddSnapshot("Hit");
  hitSnap->SetValue("Volume", -20);
  GameObject* go = GameObject::Create("Mixer");
  auto* source = go->AddComponent<AudioSource>();
  // Keeps the source silent until SnapshotChanger() starts it, so isPlaying() below proves that
  // the call did so.
  source->playOnAwake = false;
  source->setClip(AudioClip::Create("hit", 5));
  auto* test = go->AddComponent<TestAudioMixer>();
  test->normalState = normal;
  test->hitState = hitSnap;
  test->hit = source;

  test->SnapshotChanger();
  EXPECT_TRUE(test->isHit);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(1, source->pitch());
  // Gives the blend to the hit snapshot 40 frames, about 0.67 s, to bring the volume down to -20.
  Frames(40);
  float volume = 0;
  ASSERT_TRUE(mixer->GetFloat("Volume", volume));
  EXPECT_NEAR(-20, volume, 0.5f);

  test->SnapshotChanger();  // back, with the pitch falling
  EXPECT_FALSE(test->isHit);
  Frames(30);
  EXPECT_LT(source->pitch(), 1);
  // The fall ends at the first value below zero, not at zero itself, so the test waits for a
  // negative pitch and then checks that ten more frames leave it alone.
  EXPECT_TRUE(FramesUntil([&] { return source->pitch() < 0; }, 200));
  const float last = source->pitch();
  Frames(10);
  EXPECT_FLOAT_EQ(last, source->pitch());
}

TEST_F(TemplateParts, ThePuckLibraryIsMadeOnceWhenNoSceneHasOne) {
  pucksLibrary* a = pucksLibrary::Instance();
  ASSERT_NE(nullptr, a);
  EXPECT_EQ("pucksLibrary", a->gameObject()->name());
  EXPECT_EQ(a, pucksLibrary::Instance());
}

}  // namespace


namespace {

TEST_F(TemplateParts, TheOrbitCameraCirclesItsTargetAtItsDistance) {
  GameObject* target = GameObject::Create("Car");
  target->transform()->setPosition({3, 0, 4});
  GameObject* cam = GameObject::Create("Cam");
  // Set before the component is added, because the orbit takes its starting pitch from the camera:
  // the test never assigns y, yet expects 30 in it.
  cam->transform()->setEulerAngles({30, 0, 0});
  auto* orbit = cam->AddComponent<ZEP_OrbitCamera>();
  orbit->target = target->transform();
  orbit->distance = 6;
  Frames(1);
  const Vector3 first = cam->transform()->position();
  Frames(120);
  // The target is 5 units from the world origin, so a camera circling the origin instead would not
  // hold a steady distance of 6.
  EXPECT_NEAR(6, Vector3::Distance(cam->transform()->position(), target->transform()->position()), 1e-3f);
  EXPECT_GT(Vector3::Distance(first, cam->transform()->position()), 1);  // it went round
  EXPECT_NEAR(30, orbit->y, 1e-3f);  // the pitch is kept within its limits and unchanged
}

TEST_F(TemplateParts, ShowroomLightsDriftTowardsTheirTargetColour) {
  GameObject* go = GameObject::Create("Lights");
  auto* lightsMain = GameObject::Create("LightsMain");
  auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
  lamp->transform()->SetParent(lightsMain->transform(), false);
  auto* lights = go->AddComponent<ZEP_LightsShowroom>();
  lights->illuminMaterial = std::make_shared<Material>();
  lights->illuminMaterial->setColor(Color(0, 0, 0, 1));
  lights->lightsMain = lightsMain;
  Frames(1);
  lights->red = 1;
  lights->green = 0.5f;
  lights->blue = 0;
  // The targets set above are replaced during the run, so no exact colour can be expected, only
  // channels within 0 to 1 and a change from black.
  Frames(600);  // ten seconds; new targets every three
  ASSERT_EQ(1u, lights->parentLights.size());
  const Color c = lights->illuminMaterial->color();
  for (float ch : {c.r, c.g, c.b}) EXPECT_TRUE(ch >= 0 && ch <= 1);
  EXPECT_GT(c.r + c.g + c.b, 0);  // moved from black
  EXPECT_TRUE(lights->IsInvoking("ChangeColors"));
}

TEST_F(TemplateParts, TheRightShiftKeyFiresABulletFromTheShooter) {
  engine().RegisterPrefab("TestBullet", [](GameObject& g) { g.AddComponent<Boollet>(); });
  GameObject* gun = GameObject::Create("Gun");
  gun->transform()->setPosition({1, 2, 3});
  gun->AddComponent<Shoot>()->bullet = engine().FindPrefab("TestBullet");
  // One frame passes with the key up, so the press that follows is a new one.
  Frames(1);
  Input::SetKey(KeyCode::RightShift, true);
  Frames(1);
  Input::SetKey(KeyCode::RightShift, false);
  Frames(1);
  auto bullets = FindObjectsOfType<Boollet>();
  ASSERT_EQ(1u, bullets.size());
  // Only x is compared with the gun's position, since the bullet has already begun to fly along z.
  EXPECT_NEAR(1, bullets[0]->transform()->position().x, 1e-4f);
}

}  // namespace

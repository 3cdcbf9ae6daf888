// Lens flares over a black scene: where they glow, which cameras draw them, and how they fade
// behind colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GL.h"
#include "platform/render/GlContext.h"
#include "platform/render/Render.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneAll.h"
#include "TestDisplay.h"
#include "platform/render/Framebuffer.h"
#include "support/EngineFixture.h"

namespace rendertest {
namespace {

using namespace eng;

constexpr int kW = 320, kH = 180;

class FlareTest : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    MakeCamera();
  }
  void TearDown() override {
    EngineTest::TearDown();
  }

  // A camera at the origin looking along +z at black.
  void MakeCamera() {
    camGo = GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    camera = camGo->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
  }

  Light* FlareLight(const Vector3& at, Color color = Color::white()) {
    GameObject* go = GameObject::Create("Lamp");
    go->transform()->setPosition(at);
    auto* l = go->AddComponent<Light>();
    l->color = color;
    l->flare = std::make_shared<Flare>(Flare{"Lamp"});
    return l;
  }

  // Mean of r+g+b (0..765) over a small square around a screen point.
  static float Glow(const RgbaImage& img, Vector2 at, int half = 4) {
    float sum = 0;
    int n = 0;
    for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
      for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
        int cx = std::clamp(x, 0, img.width - 1), row = std::clamp(img.height - 1 - y, 0, img.height - 1);
        const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(row) * img.width + cx) * 4];
        sum += static_cast<float>(p[0] + p[1] + p[2]);
        ++n;
      }
    return sum / static_cast<float>(n);
  }
  static int Brightest(const RgbaImage& img) {
    int best = 0;
    for (std::size_t i = 0; i < img.pixels.size(); i += 4)
      best = std::max(best, img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2]);
    return best;
  }
  static int Channel(const RgbaImage& img, Vector2 at, int c) {
    int row = std::clamp(img.height - 1 - static_cast<int>(at.y), 0, img.height - 1);
    int x = std::clamp(static_cast<int>(at.x), 0, img.width - 1);
    return img.pixels[(static_cast<std::size_t>(row) * img.width + x) * 4 + c];
  }
  Vector2 Pixel(const Vector3& w) const {
    Vector3 s = camera->WorldToScreenPoint(w);
    return {s.x, s.y};
  }

  GameObject* camGo = nullptr;
  Camera* camera = nullptr;
  ScreenSize screen_{kW, kH};  // made before the engine, restored after it
};

TEST_F(FlareTest, GlowsWhereASeenFlareIsAndNowhereElse) {
  const Vector3 spot{1.5f, 0.8f, 10};
  enum class Layer { On, None, Off };
  struct Case {
    const char* name;
    std::function<void(FlareTest&)> build;
    Layer layer;
    bool glows;
    Vector3 at;      // where the glow is, when it glows
    int dominant;    // the channel that leads the glow's colour, -1: any
  };
  const Case cases[] = {
      {"point light", [&](FlareTest& t) { t.FlareLight(spot, Color(0.2f, 1, 0.2f)); }, Layer::On, true, spot, 1},
      {"no flare layer", [&](FlareTest& t) { t.FlareLight(spot); }, Layer::None, false, {}, -1},
      {"flare layer off", [&](FlareTest& t) { t.FlareLight(spot); }, Layer::Off, false, {}, -1},
      {"light without a flare", [&](FlareTest& t) { t.FlareLight(spot)->flare.reset(); }, Layer::On, false, {}, -1},
      {"light dimmed to nothing", [&](FlareTest& t) { t.FlareLight(spot)->intensity = 0; }, Layer::On, false, {}, -1},
      // Mirrored through the camera this point would land inside the view.
      {"light behind the camera", [&](FlareTest& t) { t.FlareLight({-1.5f, -0.8f, -10}); }, Layer::On, false, {}, -1},
      {"lens flare in its colour",
       [&](FlareTest&) {
         GameObject* go = GameObject::Create("Glint");
         go->transform()->setPosition(spot);
         auto* lf = go->AddComponent<LensFlare>();
         lf->flare = std::make_shared<Flare>(Flare{"Glint"});
         lf->color = Color(1, 0.1f, 0.1f);
       },
       Layer::On, true, spot, 0},
      {"lens flare with no brightness",
       [&](FlareTest&) {
         auto* lf = GameObject::Create("Glint")->AddComponent<LensFlare>();
         lf->transform()->setPosition(spot);
         lf->flare = std::make_shared<Flare>(Flare{"Glint"});
         lf->brightness = 0;
       },
       Layer::On, false, {}, -1},
      // A sun's flare sits where the sky is in the direction the sun shines from.
      {"directional light",
       [&](FlareTest& t) {
         Light* sun = t.FlareLight({0, 50, 0}, Color(1, 0.9f, 0.6f));
         sun->type = LightType::Directional;
         sun->transform()->setRotation(Quaternion::LookRotation(-spot.normalized()));
       },
       Layer::On, true, spot.normalized() * 500, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine();
    MakeCamera();
    if (c.layer != Layer::None) camGo->AddComponent<FlareLayer>()->setEnabled(c.layer == Layer::On);
    c.build(*this);
    auto img = CaptureFrame(engine(), 2, {kW, kH, RenderBackend::Offscreen, {}});
    ASSERT_TRUE(img);
    EXPECT_EQ(engine().FindSystem<PhysicsWorld>(), nullptr) << "drawn in a scene without physics";
    if (c.glows) {
      Vector2 p = Pixel(c.at);
      EXPECT_GT(Glow(*img, p), 150) << "at " << p.x << "," << p.y;
      EXPECT_LT(Glow(*img, p + Vector2{60, 0}), Glow(*img, p) / 4) << "a glow, not a wash over the view";
      if (c.dominant >= 0)
        for (int ch = 0; ch < 3; ++ch) {
          if (ch == c.dominant) continue;
          EXPECT_GT(Channel(*img, p, c.dominant), Channel(*img, p, ch) + 60) << "channel " << ch;
        }
    } else {
      EXPECT_LT(Brightest(*img), 6);
    }
  }
}

TEST_F(FlareTest, ALampOnItsBodysNearFaceShowsAndOnTheFarFaceIsHidden) {
  camGo->AddComponent<FlareLayer>();
  // A car-sized body 10 m ahead, its lamps on its faces as the traffic templates place them.
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({0, 0, 10});
  car->AddComponent<MeshRenderer>();
  car->AddComponent<BoxCollider>()->setSize({1.8f, 1.4f, 4.4f});
  Light* nearLamp = FlareLight({-0.6f, 0, 7.8f});
  Light* farLamp = FlareLight({0.6f, 0, 12.2f});
  nearLamp->transform()->SetParent(car->transform(), true);
  farLamp->transform()->SetParent(car->transform(), true);
  auto img = CaptureFrame(engine(), 2, {kW, kH, RenderBackend::Offscreen, {}});
  ASSERT_TRUE(img);
  EXPECT_GT(Glow(*img, Pixel({-0.6f, 0, 7.8f})), 150);
  EXPECT_LT(Glow(*img, Pixel({0.6f, 0, 12.2f})), 4);
}

// A render target kept across frames, so the flares' fades run as in a game.
class LiveFrames {
 public:
  bool Open(Engine& engine) {
    engine_ = &engine;
    if (!context_.Open(RenderBackend::Offscreen)) return false;
    fb_ = std::make_unique<Framebuffer>(kW, kH);
    if (!fb_->complete()) return false;
    engine.System<RenderSystem>().Begin(fb_->id(), kW, kH);
    return true;
  }
  ~LiveFrames() {
    if (engine_) engine_->System<RenderSystem>().End();
    fb_.reset();
    context_.Close();
  }
  // Steps `frames` frames and reads the last one (rows top to bottom).
  RgbaImage Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step();
    return fb_->Read();
  }

 private:
  Engine* engine_ = nullptr;
  GlContext context_;
  std::unique_ptr<Framebuffer> fb_;
};

TEST_F(FlareTest, ColliderInTheWayFadesTheFlareOutAndBackOnTheUnscaledClock) {
  camGo->AddComponent<FlareLayer>();
  const Vector3 spot{-1, 0.5f, 12};
  FlareLight(spot);  // fades at the default 3 a second
  // An unseen wall: its renderer has no mesh, so only the physics ray can find it.
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->setPosition({-0.5f, 0.25f, 6});
  wall->AddComponent<MeshRenderer>();
  auto* box = wall->AddComponent<BoxCollider>();
  box->setSize({2, 2, 0.2f});
  box->setEnabled(false);
  // A trigger in the way hides nothing.
  GameObject* zone = GameObject::Create("Zone");
  zone->transform()->setPosition({-0.75f, 0.4f, 9});
  zone->AddComponent<MeshRenderer>();
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->setSize({2, 2, 2});
  trigger->setIsTrigger(true);
  // Paused: the fade runs on unscaled time all the same.
  engine().setTimeScale(0);

  LiveFrames live;
  ASSERT_TRUE(live.Open(engine()));
  const Vector2 p = Pixel(spot);
  const float full = Glow(live.Step(2), p);
  ASSERT_GT(full, 150) << "seen through the trigger";

  box->setEnabled(true);
  const float justHidden = Glow(live.Step(), p);
  EXPECT_GT(justHidden, full * 0.6f) << "fades rather than pops out";
  EXPECT_LT(justHidden, full);
  EXPECT_LT(Glow(live.Step(25), p), 4) << "gone once faded";  // 25 frames of 1/60 s > 1/3 s

  box->setEnabled(false);
  const float justSeen = Glow(live.Step(), p);
  EXPECT_GT(justSeen, 0);
  EXPECT_LT(justSeen, full * 0.4f) << "fades rather than pops in";
  EXPECT_NEAR(Glow(live.Step(25), p), full, full * 0.05f);
}

}  // namespace
}  // namespace rendertest

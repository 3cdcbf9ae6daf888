// Drawing a small scene (road, car, a collider-only crate, sun, camera) and a toolkit UI
// (clipping panel, sprite, Persian label) offscreen and in a window under Xvfb, and checking
// the pictures are what the camera should see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestDisplay.h"
#include "platform/data/Image.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Primitives.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneAll.h"
#include "platform/text/PersianShaper.h"
#include "platform/text/Utf8.h"
#include "platform/ui/UIAll.h"
#include "support/EngineFixture.h"

namespace rendertest {
namespace {

using namespace eng;

// At 480 by 270 against the UI's 720-unit height, one virtual unit is 270 / 720 = 0.375 of a
// pixel.
constexpr int kW = 480, kH = 270;
const Color kRoad(0.25f, 0.25f, 0.27f), kCar(0.9f, 0.1f, 0.1f), kLabel(1, 1, 0), kSprite(0.1f, 0.3f, 1.0f);
const char* kPersian = "پیروزی در مسابقه ژ گ چ ۱۲۰";

// Channels are int, not bytes, so the tests can subtract them and get a negative difference
// instead of a wrapped one.
struct Px {
  int r, g, b;
};

class RenderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
  }
  // The text hook is static and would outlive the test, so it is cleared here, before the engine
  // goes down; otherwise a later test's labels would still be shaped.
  void TearDown() override {
    UILabel::onPostProcessText = nullptr;
    EngineTest::TearDown();
  }

  // Returns a new material on each call, so recolouring one object leaves the others alone. The
  // default "Standard" shader is lit; pass "Unlit/Color" when a pixel has to match the colour
  // itself whatever the lights do.
  std::shared_ptr<Material> Paint(Color c, const char* shader = "Standard") {
    auto m = Material::Create(Shader::Find(shader));
    m->setColor(c);
    return m;
  }

  // Fills in camera, road, car and crate, so it has to run before WorldPixel or any use of those
  // pointers. The camera looks about 12 degrees down (3 units over 14) with a 60 degree field of
  // view, which leaves the horizon inside the picture and sky along its top edge.
  void BuildScene() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    camGo->transform()->setPosition({0, 3, -8});
    camGo->transform()->LookAt(Vector3{0, 0, 6});
    camera = camGo->AddComponent<Camera>();
    camera->setFieldOfView(60);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;

    road = CreatePrimitive(PrimitiveType::Plane);
    // The plane primitive is 10 by 10, so this gives a road 10 units wide and 40 long.
    road->transform()->setLocalScale({1, 1, 4});
    road->GetComponent<MeshRenderer>()->setSharedMaterial(Paint(kRoad, "Unlit/Color"));

    car = CreatePrimitive(PrimitiveType::Cube);
    // Half of the 1.4 height, so the car stands on the road at y 0. With a length of 4 around z 2
    // it covers z 0..4, which puts its rear face at z 0, where the tests sample it.
    car->transform()->setPosition({0, 0.7f, 2});
    car->transform()->setLocalScale({2, 1.4f, 4});
    car->GetComponent<MeshRenderer>()->setSharedMaterial(Paint(kCar, "Unlit/Color"));

    // A template without a mesh yet: its body's box is drawn in its stand-in colour.
    crate = GameObject::Create("Crate");
    // The box is 2 units a side, so it spans y 0..2 and z 9..11; the face towards the camera is at
    // z 9.
    crate->transform()->setPosition({3.5f, 1, 10});
    crate->AddComponent<BoxCollider>()->setSize({2, 2, 2});
    // Kinematic, so gravity does not move the crate while the frames before the capture are
    // stepped.
    crate->AddComponent<Rigidbody>()->setIsKinematic(true);
  }

  // A UI root on a 720-unit virtual screen with a clipping panel holding a sprite that runs
  // past the clip edge, and a label.
  void BuildUI(const std::string& text) {
    // Fills in label. Positions below are in virtual units from the centre of the screen with y
    // upwards, the same units UiPixel takes.
    GameObject* root = GameObject::Create("UI Root");
    auto* uiRoot = root->AddComponent<UIRoot>();
    uiRoot->scalingStyle = UIRoot::Scaling::Constrained;
    uiRoot->manualHeight = 720;
    root->AddComponent<UIPanel>();
    NGUITools::AddChild(root, "UICamera")->AddComponent<UICamera>();

    GameObject* panelGo = NGUITools::AddChild(root, "Clip");
    auto* panel = panelGo->AddComponent<UIPanel>();
    panel->setDepth(1);
    panel->clipping = UIPanel::Clipping::SoftClip;
    // Given as centre and then size: -400 ± 200 across and 250 ± 100 up.
    panel->setBaseClipRegion({-400, 250, 400, 200});  // x -600..-200, y 150..350

    // A white texture leaves the sprite's tint as the colour that reaches the picture, so it can
    // be compared with kSprite.
    auto tex = Texture2D::Solid(8, 8, Color::white());
    GameObject* spriteGo = NGUITools::AddChild(panelGo, "Sprite");
    spriteGo->transform()->setLocalPosition({-300, 250, 0});
    auto* sprite = spriteGo->AddComponent<UI2DSprite>();
    sprite->setSprite2D(Sprite::Create(tex, {0, 0, 8, 8}));
    sprite->SetDimensions(400, 100);  // x -500..-100: the part right of -200 is clipped
    sprite->setColor(kSprite);

    GameObject* labelGo = NGUITools::AddChild(root, "Label");
    // With its 1000 by 120 box the label covers x -500..500 and y -310..-190; the text test counts
    // pixels in that same rectangle, so change both together.
    labelGo->transform()->setLocalPosition({0, -250, 0});
    label = labelGo->AddComponent<UILabel>();
    label->SetDimensions(1000, 120);
    label->setFontSize(64);
    label->setOverflowMethod(UILabel::Overflow::ClampContent);
    label->setAlignment(NGUIText::Alignment::Center);
    label->setColor(kLabel);
    label->setText(text);
  }

  // Pixel of a root-local UI point (virtual 720-unit screen centred on the picture).
  static Vector2 UiPixel(Vector2 p) {
    // For example (-300, 250) becomes x = -300 * 0.375 + 240 = 127.5 and y = 250 * 0.375 + 135 =
    // 228.75, counted up from the bottom as At expects.
    float s = static_cast<float>(kH) / 720.0f;
    return {p.x * s + kW / 2.0f, p.y * s + kH / 2.0f};
  }
  // Drops the depth, so it is meant for points in front of the camera. The result follows the
  // camera's pose at the time of the call.
  Vector2 WorldPixel(const Vector3& w) const {
    Vector3 s = camera->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
  // Screen points count up from the bottom; picture rows down from the top.
  static Px At(const RgbaImage& img, Vector2 screen) {
    // Clamping keeps the read inside the buffer, but a point outside the picture then quietly
    // yields the nearest edge pixel, so choose sample points that are really in view.
    int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    // For a height of 270, screen y 267 is row 269 - 267 = 2, close to the top of the picture.
    int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    // Four bytes a pixel, rows packed without padding. The cast makes the index arithmetic
    // std::size_t rather than int.
    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Each channel must be within tol, inclusive, of the colour scaled to 0..255 and truncated:
  // kCar's red of 0.9 becomes 229. In an EXPECT_FALSE a larger tol makes the check stricter, not
  // looser.
  static bool Near(Px p, Color c, int tol = 40) {
    return std::abs(p.r - static_cast<int>(c.r * 255)) <= tol && std::abs(p.g - static_cast<int>(c.g * 255)) <= tol &&
           std::abs(p.b - static_cast<int>(c.b * 255)) <= tol;
  }
  // Takes lo as included and hi as excluded, both truncated to whole pixels and given in screen
  // coordinates, so lo.y is the lower edge.
  static int CountNear(const RgbaImage& img, Vector2 lo, Vector2 hi, Color c, int tol = 60) {
    int n = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
        if (Near(At(img, {static_cast<float>(x), static_cast<float>(y)}), c, tol)) ++n;
    return n;
  }

  // Null until BuildScene has run, and label until BuildUI has; the fixture holds plain pointers
  // and deletes none of these objects.
  Camera* camera = nullptr;
  GameObject *road = nullptr, *car = nullptr, *crate = nullptr;
  UILabel* label = nullptr;
  ScreenSize screen_{kW, kH};  // made before the engine, restored after it
};

// Runs the same test body once per backend, so both are held to the same picture.
class SceneOnBackend : public RenderTest, public ::testing::WithParamInterface<RenderBackend> {};

TEST_P(SceneOnBackend, RoadCarAndStandInAreWhereTheCameraLooks) {
  // The offscreen case needs no display, so it neither starts Xvfb nor gets skipped. GTEST_SKIP
  // returns from the test, hence the check comes before any scene is built.
  if (GetParam() == RenderBackend::Window) {
    std::string why;
    if (!TestDisplay::Ensure(&why)) GTEST_SKIP() << "no display for the window backend: " << why;
  }
  BuildScene();
  ScreenshotOptions opt;
  opt.width = kW;
  opt.height = kH;
  opt.backend = GetParam();
  auto img = CaptureFrame(engine(), 3, opt);
  // Fatal, because the lines below dereference the optional.
  ASSERT_TRUE(img.has_value());
  ASSERT_EQ(img->width, kW);
  ASSERT_EQ(img->height, kH);
  // The capture itself steps the engine, by exactly the number of frames asked for.
  EXPECT_EQ(engine().frameCount(), 3);

  // Not blank: many distinct colours would be overkill; sky, road and car at least differ.
  Px sky = At(*img, {kW / 2.0f, kH - 3.0f});
  // Between the road's edge at x -5 and the car's side at x -1, so plain asphalt is expected here.
  Px roadPx = At(*img, WorldPixel({-3.5f, 0, 0}));
  Px carPx = At(*img, WorldPixel({0, 0.7f, 0}));  // the car's rear face, towards the camera
  Px cratePx = At(*img, WorldPixel({3.5f, 1, 9}));
  EXPECT_TRUE(Near(roadPx, kRoad, 12)) << roadPx.r << "," << roadPx.g << "," << roadPx.b;
  EXPECT_TRUE(Near(carPx, kCar, 12)) << carPx.r << "," << carPx.g << "," << carPx.b;
  // Compares channels instead of naming a sky colour, so the exact shade may change as long as it
  // stays clearly blue.
  EXPECT_GT(sky.b, sky.r + 40) << "a daylight sky above the road";
  EXPECT_FALSE(Near(cratePx, kRoad, 30) || Near(cratePx, {sky.r / 255.0f, sky.g / 255.0f, sky.b / 255.0f}, 30))
      << "the collider-only crate is drawn: " << cratePx.r << "," << cratePx.g << "," << cratePx.b;
  // Off to the side of the road: sky, not asphalt, above the horizon.
  EXPECT_FALSE(Near(At(*img, {5, kH - 5.0f}), kRoad, 12));
}

INSTANTIATE_TEST_SUITE_P(Backends, SceneOnBackend, ::testing::Values(RenderBackend::Offscreen, RenderBackend::Window),
                         [](const auto& info) { return info.param == RenderBackend::Offscreen ? "Offscreen" : "Window"; });

TEST_F(RenderTest, LitFacesAreShadedAndMovedObjectsFollow) {
  BuildScene();
  // Replaces the unlit paint from BuildScene, whose flat colour would make all faces look alike.
  car->GetComponent<MeshRenderer>()->setSharedMaterial(Paint(kCar));  // lit by the sun
  ScreenshotOptions opt{kW, kH, RenderBackend::Offscreen, {}};
  auto first = CaptureFrame(engine(), 1, opt);
  ASSERT_TRUE(first);
  Px rear = At(*first, WorldPixel({0, 0.7f, 0}));
  // On the roof: y 1.4 is the car's top, and the camera at y 3 looks down on it.
  Px top = At(*first, WorldPixel({0, 1.4f, 3}));
  EXPECT_GT(rear.r, rear.g + 40);
  EXPECT_NE(rear.r, top.r) << "faces towards and away from the sun differ";

  // Moving the car out of view leaves road where it stood.
  car->transform()->setPosition({0, 0.7f, -30});
  auto second = CaptureFrame(engine(), 1, opt);
  ASSERT_TRUE(second);
  // The ground under the car's old centre, hidden by the body in the first picture. At z -30 the
  // car is well behind the camera at z -8.
  EXPECT_TRUE(Near(At(*second, WorldPixel({0, 0, 2})), kRoad, 12));
}

TEST_F(RenderTest, UiDrawsOverTheSceneClippedAndWithPersianText) {
  // Set before BuildUI gives the label its text, so that text passes through the shaper. TearDown
  // removes the hook.
  UILabel::onPostProcessText = [](UILabel&, std::string& t) { t = PersianShaper::ShapeMultiLine(t, DigitMode::Persian); };
  BuildScene();
  BuildUI(kPersian);
  ScreenshotOptions opt{kW, kH, RenderBackend::Offscreen, {}};
  auto img = CaptureFrame(engine(), 2, opt);
  ASSERT_TRUE(img);

  // Every shaped character has a glyph in the installed fonts.
  FontLibrary fonts;
  ASSERT_TRUE(fonts.usable()) << "no font installed (scripts/setup.sh: fonts-dejavu-core, fonts-farsiweb)";
  // Checks the processed text rather than kPersian, since the hook has replaced the characters and
  // it is the replacements that get drawn.
  EXPECT_TRUE(fonts.HasGlyphs("Default", Utf8ToUtf32(label->processedText())));

  // The sprite shows inside the panel's clip region and not past its right edge (x -200).
  EXPECT_TRUE(Near(At(*img, UiPixel({-300, 250})), kSprite, 20));
  EXPECT_TRUE(Near(At(*img, UiPixel({-450, 250})), kSprite, 20));
  // At x -150 the sprite itself, which runs to -100, would still be visible; its absence can be
  // put down to the panel's clipping at -200. The wide tolerance also rejects a partly faded edge.
  EXPECT_FALSE(Near(At(*img, UiPixel({-150, 250})), kSprite, 60));

  // The label's glyphs are drawn in its colour within its box, and nowhere else.
  Vector2 lo = UiPixel({-500, -310}), hi = UiPixel({500, -190});
  int inside = CountNear(*img, lo, hi, kLabel);
  EXPECT_GT(inside, 150) << "label pixels";
  // hi.y is -190 * 0.375 + 135 = 63.75, so counting starts two pixels above the label, at 65, and
  // covers the full width up to the top.
  EXPECT_EQ(CountNear(*img, {0, hi.y + 2}, {static_cast<float>(kW), static_cast<float>(kH)}, kLabel, 30), 0);

  // An empty label draws nothing there.
  label->setText("");
  auto blank = CaptureFrame(engine(), 1, opt);
  ASSERT_TRUE(blank);
  EXPECT_LT(CountNear(*blank, lo, hi, kLabel), inside / 10);
}

TEST_F(RenderTest, ScreenshotIsWrittenAsPngAndBadRequestsAreRefused) {
  BuildScene();
  // The process id keeps test processes running at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()) + ".png");
  ScreenshotOptions opt{kW, kH, RenderBackend::Offscreen, {}};
  ASSERT_TRUE(RenderScreenshot(engine(), 2, path.string(), opt));
  std::ifstream f(path, std::ios::binary);
  // The extra parentheses around the first argument stop the line from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto img = DecodePng(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, kW);
  EXPECT_EQ(img->height, kH);
  EXPECT_TRUE(Near(At(*img, WorldPixel({0, 0.7f, 0})), kCar, 12));
  std::filesystem::remove(path);

  LogCapture log;
  // Refused requests come back empty or false rather than throwing: no frames to step, a zero
  // width, and a directory that does not exist.
  EXPECT_FALSE(CaptureFrame(engine(), 0, opt));
  EXPECT_FALSE(CaptureFrame(engine(), 1, {0, 10, RenderBackend::Offscreen, {}}));
  EXPECT_FALSE(RenderScreenshot(engine(), 1, "/nonexistent-dir/shot.png", opt));
  // A failed write must not leave a temporary file beside the target either.
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/shot.png.tmp"));
  EXPECT_EQ(Screen::width, kW) << "the screen size comes back after a capture";
}

TEST_F(RenderTest, ParticlesAndPointLightsShow) {
  BuildScene();
  // Grey has equal channels, so any surplus of green over red on the road has to come from the
  // light.
  road->GetComponent<MeshRenderer>()->setSharedMaterial(Paint(Color(0.5f, 0.5f, 0.5f)));  // lit
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->transform()->setPosition({-3, 1, 6});
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = Color(0, 1, 0);
  light->intensity = 2;
  // The road below the lamp is 1 unit away, while the comparison point (3, 0, 0) is about 8.5 away
  // and so out of range.
  light->range = 4;

  GameObject* smokeGo = GameObject::Create("Smoke");
  smokeGo->transform()->setPosition({0, 4, 6});
  smokeGo->transform()->setEulerAngles({-90, 0, 0});
  auto* smoke = smokeGo->AddComponent<ParticleSystem>();
  smoke->main().startColor = Color(1, 0, 1, 1);
  // Slow particles stay near the emitter, inside the window of pixels counted below.
  smoke->main().startSpeed = 0.2f;
  smoke->main().startSize = 1;
  smoke->emission().rateOverTime = 60;

  ScreenshotOptions opt{kW, kH, RenderBackend::Offscreen, {}};
  // Particles are emitted over time, so the scene runs for 30 frames before the picture is taken.
  auto img = CaptureFrame(engine(), 30, opt);
  ASSERT_TRUE(img);
  // Separates a system that emitted nothing from one whose particles were not drawn.
  ASSERT_GT(smoke->particleCount(), 0);
  Px lit = At(*img, WorldPixel({-3, 0, 6})), far = At(*img, WorldPixel({3, 0, 0}));
  // Subtracting red from green first cancels the neutral part of the lighting, which may differ
  // between the two points.
  EXPECT_GT(lit.g - lit.r, far.g - far.r + 30) << "the green lamp lights the road below it";
  Vector2 c = WorldPixel({0, 4, 6});
  // Searches 60 by 60 pixels around the emitter. The tolerance of 110 also accepts magenta blended
  // with the background, such as (150, 100, 150).
  EXPECT_GT(CountNear(*img, c - Vector2{30, 30}, c + Vector2{30, 30}, Color(1, 0, 1), 110), 20) << "particles";
}

// Uses no fixture, so the meshes must be available without an engine set up by the test.
TEST(Primitives, ShapesHaveTheEngineSizes) {
  struct Case {
    PrimitiveType type;
    Vector3 size;
  };
  // Full extents, not half. The plane is flat in y and the quad in z; cylinder and capsule are 2
  // high. BuildScene's measurements depend on the cube and plane sizes.
  const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Plane, {10, 0, 10}},
                        {PrimitiveType::Sphere, {1, 1, 1}},   {PrimitiveType::Cylinder, {1, 2, 1}},
                        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Quad, {1, 1, 0}}};
  for (const Case& c : cases) {
    auto m = PrimitiveMesh(c.type);
    ASSERT_TRUE(m);
    Vector3 s = m->bounds().size();
    EXPECT_NEAR(s.x, c.size.x, 1e-3f) << m->name;
    EXPECT_NEAR(s.y, c.size.y, 1e-3f) << m->name;
    EXPECT_NEAR(s.z, c.size.z, 1e-3f) << m->name;
    EXPECT_EQ(m->normals().size(), m->vertices().size()) << m->name;
    EXPECT_EQ(m->triangles().size() % 3, 0u);
    // Compares pointers, so a second request must return the same mesh and not an equal copy.
    EXPECT_EQ(PrimitiveMesh(c.type), m) << "one shared mesh a shape";
  }
}

}  // namespace
}  // namespace rendertest

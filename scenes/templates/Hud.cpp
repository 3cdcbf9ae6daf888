/*
 * Builds the run's gauges from images on overlay canvases and gives each gauge's component the
 * images it drives. BuildHud draws the digit sprites first because the counters need them; the
 * four gauge builders don't depend on one another, as each fills a different gauge object. What
 * should not show at the start is hidden here, either by switching its object off or by disabling
 * just its image. The HUD root and the gauge objects are used without a null check, so the caller
 * must set them all.
 */
#include "scenes/templates/Hud.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/AnimationClip.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "run/car/Boost.h"
#include "run/hud/FeulMeter.h"
#include "run/hud/GUIController.h"
#include "run/hud/SpeedoMeter.h"
#include "scenes/templates/UiParts.h"

using namespace eng;

namespace scenes {

namespace {

// ---- the HUD's values (screen pixels of the overlay canvases) -------------------------------

constexpr float kSpeedMeterBallance = 1;  // the lamps and the circle read km/h as they are
constexpr int kSpeedLamps = 17, kBoostLamps = 20;
// The row lengths bound what can be shown: five places hold points up to 99999, and four plus
// three places hold 9999.999 km.
constexpr int kScorePlaces = 5, kKmPlaces = 4, kMetrePlaces = 3;
const Color kDigitColor(1, 1, 1, 1);
const Color kLampColor(0.2f, 0.9f, 1, 1);
const Color kBoostLampColor(1, 0.55f, 0.1f, 1);
const Color kBoostLightColor(1, 0.8f, 0.2f, 1);
const Color kWarningColor(1, 0.15f, 0.1f, 1);
const Color kNeedleColor(1, 0.3f, 0.2f, 1);
const Color kDialColor(0.1f, 0.1f, 0.12f, 0.7f);
// Above zero, so an unlit lamp stays faintly visible and the row keeps its shape.
constexpr float kLampOffAlpha = 0.15f;

// Digits as 3 x 5 bit pictures, top row first.
constexpr const char* kDigitBits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
};
// These four belong together: 3 x 5 bits at 4 pixels each make 12 x 20, and a margin of 2 on each
// side fills the 16 x 24 cell exactly. The margin also keeps a neighbouring digit from bleeding
// into a sprite's edge.
constexpr int kCellW = 16, kCellH = 24, kBit = 4, kMargin = 2;

// One texture holding the ten digits side by side, a sprite for each.
std::vector<std::shared_ptr<Sprite>> DigitSprites() {
  auto tex = Texture2D::Create(kCellW * 10, kCellH, TextureFormat::RGBA32, false);
  for (int d = 0; d < 10; ++d)
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col) {
        if (kDigitBits[d][row * 3 + col] != '1') continue;
        for (int py = 0; py < kBit; ++py)
          for (int px = 0; px < kBit; ++px) {
            // For the top middle bit of digit 3, the first pixel lands at x = 3 * 16 + 2 + 4 = 54
            // and y = 24 - 1 - 2 = 21.
            const int x = d * kCellW + kMargin + col * kBit + px;
            const int y = kCellH - 1 - (kMargin + row * kBit + py);  // texture rows count from the bottom
            tex->SetPixel(x, y, Color::white());
          }
      }
  // SetPixel changes the texture's copy in memory; Apply sends all the changes to the graphics
  // card at once.
  tex->Apply();
  // A sprite's index is the digit it shows, which is why callers can pass digits[0] as the zero.
  std::vector<std::shared_ptr<Sprite>> out;
  for (int d = 0; d < 10; ++d) {
    auto s = Sprite::Create(tex, Rect(static_cast<float>(d * kCellW), 0, kCellW, kCellH));
    s->name = "Digit" + std::to_string(d);
    out.push_back(s);
  }
  return out;
}

// With raycastTarget off, these pictures let taps through to whatever lies beneath them.
Image* UiImage(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
  auto* img = UiChild(parent, name, anchor, pos, size)->AddComponent<Image>();
  img->setColor(c);
  img->raycastTarget = false;
  return img;
}

// A digit row of `n` places; every place starts hidden, the row shows the places it draws.
std::vector<Ref<GameObject>> DigitPlaces(GameObject* parent, const std::string& name, int n, Vector2 anchor,
                                         Vector2 first, Vector2 size, float step, const std::shared_ptr<Sprite>& zero) {
  // Place 0 is the leftmost and each next one lies `step` further right: the points row, from 40
  // in steps of 34, has places at x 40, 74, 108, 142 and 176. The zero sprite gives a place
  // something to show if it is switched on before its first digit is set.
  std::vector<Ref<GameObject>> out;
  for (int i = 0; i < n; ++i) {
    Image* img = UiImage(parent, name + std::to_string(i), anchor, {first.x + step * static_cast<float>(i), first.y},
                         size, kDigitColor);
    img->setSprite(zero);
    img->gameObject()->SetActive(false);
    out.emplace_back(img->gameObject());
  }
  return out;
}

// The lamps' two states: the clips set the lamp's brightness.
std::shared_ptr<AnimatorController> LampController() {
  // One controller serves all the speed lamps; each lamp has its own Animator, so they can be in
  // different states.
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "SpeedLight";
  auto clip = [](const char* name, float alpha) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = WrapMode::Loop;
    // The curve holds one value for a quarter of a second and loops, so the brightness is steady
    // for as long as the state plays. The setter replaces alpha alone, which keeps the lamp's own
    // colour.
    c->SetCurve("", "Image.color.a", AnimationCurve::Constant(0, 0.25f, alpha), [](GameObject& go, float a) {
      if (auto* img = go.GetComponent<Image>()) {
        Color col = img->color();
        col.a = a;
        img->setColor(col);
      }
    });
    return c;
  };
  ctrl->AddState("SpeedLightAnimationOff", clip("SpeedLightOff", kLampOffAlpha));
  ctrl->AddState("SpeedLightAnimationOn", clip("SpeedLightOn", 1));
  // Lamps therefore start dim, before the meter has touched them.
  ctrl->setDefaultState("SpeedLightAnimationOff");
  return ctrl;
}

void BuildCounters(const HudGauges& g, const std::vector<std::shared_ptr<Sprite>>& digits) {
  GameObject* panel = g.distanceCounter;
  MakeOverlayCanvas(panel, 5);
  // The controller stays on while the gauges hide: the run end reads its distance.
  GameObject* ctrlObj = GameObject::Create("GUIController");
  ctrlObj->transform()->SetParent(g.hud->transform(), false);
  auto* gui = ctrlObj->AddComponent<GUIController>();
  gui->integerSpritesScore = digits;
  gui->numberSpritesKilometer = digits;
  gui->integerPlacesScore =
      DigitPlaces(panel, "ScorePlace", kScorePlaces, {0, 1}, {40, -40}, {32, 48}, 34, digits[0]);
  // Measured from the top centre, the kilometre places sit at x -130, -96, -62 and -28, the
  // decimal point at 6 and the metre places at 30, 56 and 82, so the two rows read as one number.
  gui->integerPlacesKilometer =
      DigitPlaces(panel, "KilometerPlace", kKmPlaces, {0.5f, 1}, {-130, -40}, {32, 48}, 34, digits[0]);
  gui->floatPlacesKilometer =
      DigitPlaces(panel, "MetrePlace", kMetrePlaces, {0.5f, 1}, {30, -46}, {24, 36}, 26, digits[0]);
  // The whole-kilometre row always shows its four places ("0002"); the points row and the
  // metres show from their first digit.
  for (auto& p : gui->integerPlacesKilometer) p->SetActive(true);
  // Switched on here too, which leaves the points row as the one that starts hidden.
  for (auto& p : gui->floatPlacesKilometer) p->SetActive(true);
  UiImage(panel, "DecimalPoint", {0.5f, 1}, {6, -60}, {6, 6}, kDigitColor);
  gui->spawn = g.spawn;
  // The speedometer takes the same constant, so a change of scale reaches both.
  gui->speedMeterBallance = kSpeedMeterBallance;
}

void BuildSpeedoMeter(const HudGauges& g) {
  GameObject* gauge = g.speedoMeter;
  MakeOverlayCanvas(gauge, 5);
  auto* meter = gauge->AddComponent<SpeedoMeter>();
  meter->speedMeterBallance = kSpeedMeterBallance;
  Image* circle = UiImage(gauge, "SpeedCircle", {0.5f, 0}, {0, 110}, {150, 150}, kLampColor);
  // A radial fill shows a fraction from 0 to 1 of a full turn; it starts empty.
  circle->setType(Image::Type::Filled);
  circle->setFillMethod(Image::FillMethod::Radial360);
  circle->setFillAmount(0);
  meter->speedCircle = circle;
  auto ctrl = LampController();
  for (int k = 0; k < kSpeedLamps; ++k) {
    // Runs from -200 to -200 + 25 * 16 = 200, so the 17 lamps are centred under the circle and
    // stored from left to right. Another lamp count needs a new start or step.
    const float x = -200 + 25 * static_cast<float>(k);
    Image* lamp = UiImage(gauge, "SpeedLamp" + std::to_string(k), {0.5f, 0}, {x, 24}, {18, 18}, kLampColor);
    auto* anim = lamp->gameObject()->AddComponent<Animator>();
    anim->setRuntimeAnimatorController(ctrl);
    meter->lamps.emplace_back(anim);
  }
}

void BuildFeulMeter(const HudGauges& g) {
  GameObject* gauge = g.feulMeter;
  MakeOverlayCanvas(gauge, 5);
  UiImage(gauge, "FeulDial", {0, 1}, {100, -170}, {150, 150}, kDialColor);
  GameObject* needle = UiChild(gauge, "FeulNeedle", {0, 1}, {100, -170}, {6, 70});
  // The needle turns about its pivot. At the bottom middle, that is the end lying on the dial's
  // centre, since both share anchor and position; its length of 70 stays inside the dial's radius
  // of 75.
  UiRect(needle)->setPivot({0.5f, 0});
  needle->AddComponent<Image>()->setColor(kNeedleColor);
  auto* meter = needle->AddComponent<FeulMeter>();
  Image* low = UiImage(gauge, "LowFeul", {0, 1}, {100, -265}, {60, 20}, kWarningColor);
  // Just the image is disabled; the object stays active, and the meter holds the image itself.
  low->setEnabled(false);
  meter->lowFeul = low;
}

void BuildBoost(const HudGauges& g) {
  GameObject* gauge = g.boostGauge;
  MakeOverlayCanvas(gauge, 6);
  auto* boost = gauge->AddComponent<Boost>();
  // The lamps are stored from the bottom up, at y -190 to 190 in steps of 20; at 14 high they
  // leave gaps of 6.
  for (int i = 0; i < kBoostLamps; ++i) {
    Image* lamp = UiImage(gauge, "BoostLamp" + std::to_string(i), {1, 0.5f}, {-40, -190 + 20 * static_cast<float>(i)},
                          {24, 14}, kBoostLampColor);
    lamp->setEnabled(false);
    boost->boostCount.emplace_back(lamp);
  }
  // The four pictures of the boost light share this centre. Later siblings draw on top, so the
  // order of creation matters: the button comes last, above the others, where it can be seen and
  // tapped.
  const Vector2 at(-120, 60);
  GameObject* back = UiChild(gauge, "BoostLightBack", {1, 0.5f}, at, {120, 120});
  back->AddComponent<Image>()->setColor({1, 1, 1, 0.25f});
  boost->boostLightBack = back;
  boost->boostLight = UiImage(gauge, "BoostLight", {1, 0.5f}, at, {110, 110}, kBoostLightColor);
  GameObject* off = UiChild(gauge, "BoostOff", {1, 0.5f}, at, {90, 90});
  off->AddComponent<Image>()->setColor({0.4f, 0.4f, 0.4f, 0.8f});
  boost->boostOff = off;
  GameObject* key = UiChild(gauge, "BoostButton", {1, 0.5f}, at, {90, 90});
  auto* keyImg = key->AddComponent<Image>();
  keyImg->setColor(kBoostLightColor);
  auto* button = key->AddComponent<Button>();
  button->targetGraphic = keyImg;
  // The listener keeps a Ref and tests it, so a tap that comes after the Boost is gone does
  // nothing.
  Ref<Boost> target = boost;
  button->onClick.AddListener([target] {
    if (target) target->OnClickBoostKey();
  });
  key->SetActive(false);
  boost->boostKeyOn = key;
}

}  // namespace

void BuildHud(const HudGauges& g) {
  const auto digits = DigitSprites();
  BuildCounters(g, digits);
  BuildSpeedoMeter(g);
  BuildFeulMeter(g);
  BuildBoost(g);
}

}  // namespace scenes

/*
 * Lays out the widgets of a profile page and hands their pointers to the components that show data
 * in them. BuildProfileTab does the work from top to bottom: avatar, name and level, then seven
 * statistics through Stat, then a pie chart. No statistic is read or written here: the value texts
 * start empty and are left to ProfileMenu, which is returned to the caller. PieGraph gets
 * BuildWedge as a prefab for its wedges, and these share the one sprite kept by DiscSprite.
 */
#include "scenes/templates/ProfileTab.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/canvas/Image.h"
#include "run/hud/showLevel.h"
#include "scenes/templates/UiParts.h"
#include "shell/AvatarClass.h"
#include "shell/profile/PieGraph.h"

using namespace eng;

namespace scenes {

namespace {

const Color kText{0.95f, 0.95f, 0.95f, 1};
const Color kDim{0.7f, 0.7f, 0.75f, 1};
const Color kBarBack{1, 1, 1, 0.15f};
const Color kBar{0.3f, 0.8f, 0.4f, 1};
// Losses, third, second and first places.
const Color kWedges[4] = {{0.85f, 0.3f, 0.3f, 1}, {0.8f, 0.5f, 0.2f, 1}, {0.75f, 0.75f, 0.8f, 1}, {1.0f, 0.8f, 0.15f, 1}};
// Runs parallel to kWedges: the same index gives a wedge its colour and its label, so reorder both
// together.
const char* const kWedgeNames[4] = {"Lost", "3rd", "2nd", "1st"};

// A caption and a value text beside it; the value text is returned.
Text* Stat(GameObject* tab, const std::string& name, const std::string& caption, Vector2 topLeft) {
  // The value starts where the 220-wide caption ends: with topLeft {20, 130} the caption covers x
  // 20 to 240 and the value 240 to 360.
  UiText(UiPlace(tab, name + "Caption", topLeft, {220, 32}), caption, 20, kDim, TextAnchor::MiddleLeft);
  return UiText(UiPlace(tab, name, {topLeft.x + 220, topLeft.y}, {120, 32}), "", 22, kText, TextAnchor::MiddleLeft);
}

// A white disc, so a radially filled image is a pie wedge rather than a square's.
std::shared_ptr<Sprite> DiscSprite() {
  // Painted on the first call and kept for the life of the program, so further wedges reuse the
  // same texture.
  static const std::shared_ptr<Sprite> disc = [] {
    constexpr int kSide = 128;
    auto texture = Texture2D::Create(kSide, kSide);
    std::vector<Color32> pixels(kSide * kSide, Color32(0, 0, 0, 0));
    // Pixel indices run 0 to 127, so the centre is 63.5. An edge pixel of a middle row gives 63.5²
    // + 0.5² = 4032.5, within 64² = 4096, and is white; a corner gives 8064.5 and stays
    // transparent.
    const float c = (kSide - 1) / 2.0f, r = kSide / 2.0f;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) pixels[y * kSide + x] = Color32(255, 255, 255, 255);
    texture->SetPixels32(pixels);
    texture->Apply();
    return Sprite::Create(texture, Rect(0, 0, kSide, kSide));
  }();
  return disc;
}

// Sets up one wedge as a full-size disc centred on its parent. The filled part starts at the top
// and grows clockwise; how much is filled and how far the wedge is turned are not set here.
void BuildWedge(GameObject& wedge) {
  RectTransform* rt = UiRect(&wedge);
  rt->setAnchorMin({0.5f, 0.5f});
  rt->setAnchorMax({0.5f, 0.5f});
  rt->setPivot({0.5f, 0.5f});
  rt->setAnchoredPosition({0, 0});
  rt->setSizeDelta({200, 200});
  Image* image = UiFill(&wedge, Color::white(), false);
  image->setSprite(DiscSprite());
  image->setType(Image::Type::Filled);
  image->setFillMethod(Image::FillMethod::Radial360);
  image->setFillOrigin(static_cast<int>(Image::Origin360::Top));
  image->setFillClockwise(true);
}

}  // namespace

ProfileMenu* BuildProfileTab(GameObject& parent) {
  GameObject* tab = UiCover(&parent, "ProfileTab");
  if (!FindObjectOfType<AvatarClass>(true)) tab->AddComponent<AvatarClass>();

  GameObject* avatar = UiPlace(tab, "ProfileAvatar", {20, 10}, {96, 96});
  UiFill(avatar, Color::white(), false);
  avatar->AddComponent<AvatarImage>()->isCircular = true;

  auto* menu = tab->AddComponent<ProfileMenu>();
  menu->nickName = UiText(UiPlace(tab, "NickName", {130, 20}, {440, 40}), "", 30, kText, TextAnchor::MiddleLeft);
  menu->playerLevel = UiText(UiPlace(tab, "PlayerLevel", {130, 64}, {80, 32}), "", 22, kText, TextAnchor::MiddleLeft);
  GameObject* bar = UiPlace(tab, "LevelSlider", {210, 72}, {300, 16});
  UiFill(bar, kBarBack, false);
  // The fill covers the whole bar and is cut horizontally by its fill amount, so the faint bar
  // behind it shows the part still to go.
  GameObject* fill = UiCover(bar, "Fill");
  Image* fillImage = UiFill(fill, kBar, false);
  fillImage->setType(Image::Type::Filled);
  fillImage->setFillMethod(Image::FillMethod::Horizontal);
  bar->AddComponent<showLevel>()->_slider = fillImage;
  menu->levelSlider = bar;

  menu->highestScore = Stat(tab, "HighestScore", "Best score", {20, 130});
  menu->totalScore = Stat(tab, "TotalScore", "Total score", {20, 166});
  // A distance takes two rows, kilometres and then metres, each with its own text in the menu.
  menu->mostDistanceKm = Stat(tab, "MostDistanceKm", "Longest run (km)", {20, 202});
  menu->mostDistanceM = Stat(tab, "MostDistanceM", "and metres", {20, 238});
  menu->totalDistanceKm = Stat(tab, "TotalDistanceKm", "All runs (km)", {20, 274});
  menu->totalDistanceM = Stat(tab, "TotalDistanceM", "and metres", {20, 310});
  menu->speedRecord = Stat(tab, "SpeedRecord", "Top speed (km/h)", {20, 346});

  // Pivot at the centre: the wedges are placed at the chart's origin.
  GameObject* chart = UiChild(tab, "PieGraph", {0, 1}, {470, -270}, {200, 200});
  auto* pie = chart->AddComponent<PieGraph>();
  // The prefab is handed straight to the chart instead of being registered with the engine by
  // name.
  pie->wedgePrefab = std::make_shared<const Prefab>(Prefab{"PieWedge", BuildWedge});
  // One pass adds an entry to colors, texts and numbers alike, which keeps index i on the same
  // result in all three lists.
  for (int i = 0; i < 4; ++i) {
    pie->colors.push_back(kWedges[i]);
    // A label holder at the chart's centre; its number sits out on the rim and is turned
    // back upright.
    GameObject* holder = UiChild(chart, std::string("Label") + kWedgeNames[i], {0.5f, 0.5f}, {}, {10, 10});
    // The disc's radius is 100, so an offset of 125 puts the number's centre 25 outside the rim.
    // Turning the holder swings the number round the chart at that distance.
    GameObject* number = UiChild(holder, "Number", {0.5f, 0.5f}, {0, 125}, {60, 28});
    UiText(number, kWedgeNames[i], 18, kText);
    pie->texts.emplace_back(holder);
    pie->numbers.emplace_back(number);
  }
  return menu;
}

}  // namespace scenes

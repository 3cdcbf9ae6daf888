/*
 * Builds the online race's result page and the standings strip shown during the run, and registers
 * the prefabs for their cards, icons and tails. RegisterResultPageTemplates has to run before
 * BuildStandingsStrip, which loads "rank_icon" by name. The builders create the objects and store
 * pointers to them in Rank, ResultPageManager, RankData and ArrangePlayers, which work on them
 * later. Cards and icons are addressed by child index, so the order in which their children are
 * created matters. The result page is returned switched off.
 */
#include "scenes/templates/ResultPage.h"

#include <array>
#include <memory>
#include <string>

#include "online/ArrangePlayers.h"
#include "online/RankData.h"
#include "online/result/Rank.h"
#include "online/result/ResultPageManager.h"
#include "online/result/backResult.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Slider.h"
#include "platform/ui/canvas/Text.h"
#include "run/effects/CarEffects.h"
#include "run/hud/showLevel.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/UiParts.h"

using namespace eng;

namespace scenes {

namespace {

// ---- looks (pixels of the 1280 x 720 overlay) -------------------------------------------

constexpr int kPageOrder = 30;  // above the run's menus (20)
// Lower than kPageOrder, so the result page covers the strip.
constexpr int kStripOrder = 8;
const Vector2 kCardSize(520, 92);
// Cards are 92 high, which leaves a gap of 8 between neighbours.
constexpr float kCardStep = 100;
constexpr int kSlots = 5;
const Color kBackdrop(0.02f, 0.03f, 0.06f, 0.92f);
const Color kPanel(0.12f, 0.13f, 0.17f, 0.95f);
const Color& kText = kUiText;
const Color kDim(0.7f, 0.74f, 0.8f, 1);
const Color kGold(1, 0.8f, 0.2f, 1);
// Index 0 is player colour 1. The card bars, the strip's icons, the names and the tails all take
// their colours from here, so a player looks the same in each place.
const std::array<Color, 4> kPlayerColours = {Color(0.9f, 0.2f, 0.2f, 1), Color(0.2f, 0.45f, 0.95f, 1),
                                             Color(0.2f, 0.8f, 0.3f, 1), Color(0.95f, 0.85f, 0.2f, 1)};
const std::array<Color, 4> kBadgeColours = {Color(1, 0.78f, 0.15f, 1), Color(0.78f, 0.8f, 0.85f, 1),
                                            Color(0.8f, 0.5f, 0.25f, 1), Color(0.45f, 0.5f, 0.6f, 1)};
const Color kGrey(0.5f, 0.52f, 0.56f, 1);

// What sets one card prefab apart from another. The name is the key it is registered under, the
// status is the fixed text printed on it.
struct CardLook {
  const char* name;
  const char* status;
  Color body;
};
const std::array<CardLook, 5> kCards = {{
    {ResultPageManager::kSurvived, "SURVIVED", Color(0.16f, 0.34f, 0.22f, 0.95f)},
    {ResultPageManager::kInGame, "RACING", Color(0.18f, 0.24f, 0.36f, 0.95f)},
    {ResultPageManager::kFuel, "OUT OF FUEL", Color(0.36f, 0.3f, 0.12f, 0.95f)},
    {ResultPageManager::kWrecked, "WRECKED", Color(0.36f, 0.16f, 0.16f, 0.95f)},
    {ResultPageManager::kBlast, "NUCLEAR BLAST", Color(0.34f, 0.14f, 0.3f, 0.95f)},
}};

// Nothing is cached: each call makes a new texture and sprite, so callers call it once while
// building and keep the result.
std::shared_ptr<Sprite> SolidSprite(const Color& c) {
  return Sprite::Create(Texture2D::Solid(4, 4, c), Rect(0, 0, 4, 4));
}

// The position is an offset from the parent's centre with y pointing up, so a negative y lies in
// the lower half.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size, int font,
            const Color& color = kText, TextAnchor align = TextAnchor::MiddleCenter) {
  return UiText(UiChild(parent, name, {0.5f, 0.5f}, pos, size), text, font, color, align);
}

// One card: child 0 the body, whose children are 0 a frame, 1 the colour bars, 2 the place
// badge (its child 0 the place text), 3 the avatar, 4 the status, 5 the name, 6 the distance.
void BuildCard(GameObject& root, const CardLook& look) {
  UiRect(&root)->setSizeDelta(kCardSize);
  GameObject* body = UiCover(&root, "Body");
  UiFill(body, look.body, false);
  UiFill(UiChild(body, "Frame", {0.5f, 1}, {0, -1}, {kCardSize.x, 2}), Color(1, 1, 1, 0.25f), false);
  GameObject* bars = UiChild(body, "Colours", {0, 0.5f}, {6, 0}, {12, kCardSize.y});
  // The four bars cover the same rectangle and all start disabled. Enabling one gives the card its
  // player's colour; with several enabled, the last one created would hide the others.
  for (int i = 0; i < 4; ++i) {
    Image* bar = UiFill(UiCover(bars, "Colour" + std::to_string(i + 1)), kPlayerColours[i], false);
    bar->setEnabled(false);
  }
  // Badge and avatar hang on the left edge: the badge covers x 24 to 88 and the avatar 100 to 172.
  // The status and name texts begin at 260 + 90 - 130 = 220, clear of both.
  GameObject* badge = UiChild(body, "Place", {0, 0.5f}, {56, 0}, {64, 64});
  UiFill(badge, Color(0, 0, 0, 0.35f), false);
  UiText(UiCover(badge, "PlaceText"), "-", 26, kText);
  UiFill(UiChild(body, "Avatar", {0, 0.5f}, {136, 0}, {72, 72}), Color::white(), false);
  Label(body, "Status", look.status, {90, -24}, {260, 30}, 18, kDim, TextAnchor::MiddleLeft);
  Label(body, "Name", "", {90, 14}, {260, 40}, 28, kText, TextAnchor::MiddleLeft);
  Label(body, "Distance", "0", {205, 0}, {90, 40}, 30, kGold, TextAnchor::MiddleRight);
  // Created last, as child 7, so that the indices of the children before it stay as listed above.
  Label(body, "Km", "km", {238, -22}, {40, 24}, 16, kDim);
}

// The strip's icon: child 0 the body (colour 1 by default; its children the person picture,
// the name and the cross), child 1 where the tail hangs.
void BuildIcon(GameObject& root) {
  UiRect(&root)->setSizeDelta({40, 40});
  root.AddComponent<tale>();
  GameObject* body = UiCover(&root, "Body");
  // The template's own picture is colour 1; the strip swaps in the others' sprites.
  UiFill(body, Color::white(), false)->setSprite(SolidSprite(kPlayerColours[0]));
  // White as the image colour leaves the sprite's own colour untinted.
  UiFill(UiChild(body, "Person", {0.5f, 0.5f}, {}, {24, 24}), Color::white(), false)->setSprite(SolidSprite(Color(1, 1, 1, 0.9f)));
  UiText(UiChild(body, "Name", {0.5f, 0}, {0, -14}, {120, 22}), "", 16, kText);
  // A flat red bar across the icon, hidden until something switches it on.
  GameObject* cross = UiChild(body, "Cross", {0.5f, 0.5f}, {}, {36, 6});
  UiFill(cross, Color(0.95f, 0.1f, 0.1f, 1), false);
  cross->SetActive(false);
  // Has no size and no graphic: it only marks a point 4 below the icon's bottom edge.
  UiChild(&root, "TailAnchor", {0.5f, 0}, {0, -4}, {});
}

}  // namespace

void RegisterResultPageTemplates(Engine& engine) {
  // The lambda takes its own copy of the look, so each registered name goes on building its own
  // status text and body colour.
  for (const CardLook& look : kCards) engine.RegisterPrefab(look.name, [look](GameObject& root) { BuildCard(root, look); });
  engine.RegisterPrefab("rank_icon", BuildIcon);
  engine.RegisterPrefab("tale", [](GameObject& root) {
    UiRect(&root)->setSizeDelta({60, 6});
    UiFill(&root, Color::white(), false);
  });
  engine.RegisterPrefab("playerEmpty", [](GameObject& root) {
    UiRect(&root)->setSizeDelta({16, 40});
    UiFill(&root, Color(1, 1, 1, 0.8f), false);
  });
}

// Turns the given object into the strip's overlay canvas and fills it; the caller keeps ownership
// of that object.
void BuildStandingsStrip(GameObject* ranking) {
  MakeOverlayCanvas(ranking, kStripOrder);
  // Below the HUD's distance counter.
  GameObject* strip = UiChild(ranking, "Strip", {0.5f, 1}, {0, -110}, {460, 8});
  UiFill(strip, Color(1, 1, 1, 0.25f), false);
  // Same place and size as the strip but a separate sibling created after it, so what hangs under
  // it is drawn over the strip. Both RankData and ArrangePlayers get this object.
  GameObject* line = UiChild(ranking, "LineRanking", {0.5f, 1}, {0, -110}, {460, 8});
  auto* icons = strip->AddComponent<RankData>();
  icons->player = Resources::LoadPrefab("rank_icon");
  // There is no sprite for player 1, because the icon template already carries colour 1. The tail
  // template is plain white, so the tails below need all four.
  icons->Splayer2 = SolidSprite(kPlayerColours[1]);
  icons->Splayer3 = SolidSprite(kPlayerColours[2]);
  icons->Splayer4 = SolidSprite(kPlayerColours[3]);
  icons->Sunknown = SolidSprite(kGrey);
  icons->unkownBack = SolidSprite(Color(0.3f, 0.32f, 0.35f, 1));
  icons->name1 = kPlayerColours[0];
  icons->name2 = kPlayerColours[1];
  icons->name3 = kPlayerColours[2];
  icons->name4 = kPlayerColours[3];
  icons->name5 = kDim;
  icons->line = line;
  icons->tale1 = SolidSprite(kPlayerColours[0]);
  icons->tale2 = SolidSprite(kPlayerColours[1]);
  icons->tale3 = SolidSprite(kPlayerColours[2]);
  icons->tale4 = SolidSprite(kPlayerColours[3]);
  auto* standings = strip->AddComponent<ArrangePlayers>();
  standings->yPosition = 0;
  standings->tales = line;
}

// Builds the whole page while it is active and hides it as the last step. The caller gets the root
// object and decides when to show it.
GameObject* BuildResultPage() {
  GameObject* page = GameObject::Create("Result_Canvas");
  MakeOverlayCanvas(page, kPageOrder);
  UiFill(page, kBackdrop);  // catches taps meant for the run behind it
  // The badge first: the page asks it for the place as soon as it shows.
  auto* rank = page->AddComponent<Rank>();
  auto* manager = page->AddComponent<ResultPageManager>();
  page->AddComponent<backResult>();

  // Title and badge.
  GameObject* top = UiChild(page, "Top", {0.5f, 1}, {0, -60}, {1200, 100});
  // The shadow is created before the title, so it is drawn beneath it, shifted 3 right and 3 down.
  rank->titleShadow = Label(top, "TitleShadow", "RACE OVER", {3, -3}, {700, 70}, 52, Color(0, 0, 0, 0.6f))->gameObject();
  rank->title = Label(top, "Title", "RACE OVER", {}, {700, 70}, 52, kGold)->gameObject();
  GameObject* badges[4];
  GameObject* letters[4];
  // The four badges lie on top of one another and start hidden. A letter is a child of its badge,
  // so both have to be switched on for the number to appear.
  for (int i = 0; i < 4; ++i) {
    badges[i] = UiChild(top, "Rank" + std::to_string(i + 1), {0, 0.5f}, {130, 0}, {90, 90});
    UiFill(badges[i], kBadgeColours[static_cast<size_t>(i)], false);
    letters[i] = UiText(UiCover(badges[i], "Letter"), std::to_string(i + 1), 56, Color(0.1f, 0.1f, 0.12f, 1))->gameObject();
    badges[i]->SetActive(false);
    letters[i]->SetActive(false);
  }
  rank->rank1 = badges[0];
  rank->rank2 = badges[1];
  rank->rank3 = badges[2];
  rank->rank4 = badges[3];
  rank->RankLetter1 = letters[0];
  rank->RankLetter2 = letters[1];
  rank->RankLetter3 = letters[2];
  rank->RankLetter4 = letters[3];

  // The player's figures on the left.
  GameObject* left = UiPlace(page, "LeftPanel", {40, 140}, {600, 520});
  UiFill(left, kPanel, false);
  GameObject* avatar = UiPlace(left, "ProfileImage", {24, 24}, {96, 96});
  manager->profileImage = UiFill(avatar, Color::white(), false);
  manager->playerName1 = UiText(UiPlace(left, "PlayerName1", {140, 24}, {420, 44}), "", 32, kText, TextAnchor::MiddleLeft);
  manager->playerName2 = UiText(UiPlace(left, "PlayerName2", {140, 70}, {420, 30}), "", 20, kDim, TextAnchor::MiddleLeft);
  UiText(UiPlace(left, "LevelCaption", {24, 136}, {120, 30}), "LEVEL", 20, kDim, TextAnchor::MiddleLeft);
  manager->playerLevel = UiText(UiPlace(left, "PlayerLevel", {110, 136}, {60, 30}), "1", 24, kGold, TextAnchor::MiddleLeft);
  GameObject* bar = UiPlace(left, "LevelSlider", {180, 142}, {380, 18});
  UiFill(bar, Color(1, 1, 1, 0.15f), false);
  Image* fill = UiFill(UiCover(bar, "Fill"), kGold, false);
  fill->setType(Image::Type::Filled);
  fill->setFillMethod(Image::FillMethod::Horizontal);
  // Starts empty, so the bar doesn't show as full before a level has been set.
  fill->setFillAmount(0);
  manager->slider = bar;
  bar->AddComponent<showLevel>()->_slider = fill;
  // This slider has no size and no graphic of its own, so it only carries a value of up to 100.
  // The bar the player sees is the filled image above.
  auto* levelFill = UiPlace(left, "PlayerLevelFill", {0, 0}, {0, 0})->AddComponent<Slider>();
  levelFill->setMaxValue(100);
  manager->playerLevelFill = levelFill;

  // Ties a caption to the manager's fields by address, so that the loop below can store the texts
  // it creates directly in them.
  struct Row {
    const char* caption;
    Ref<Text>* a;
    Ref<Text>* b;  // a second field (metres) or none
  };
  const Row rows[] = {
      {"SCORE", &manager->score, nullptr},
      {"DISTANCE (km . m)", &manager->distanceKm, &manager->distancM},
      {"POINTS", &manager->oranium, nullptr},
      {"BEST ONLINE SCORE", &manager->onlineHighScore, nullptr},
      {"TOTAL ONLINE SCORE", &manager->onlineTotalScore, nullptr},
      {"BEST DISTANCE (km . m)", &manager->mostDistanceKm, &manager->mostDistanceM},
      {"TOTAL DISTANCE (km . m)", &manager->totalDistanceKm, &manager->totalDistanceM},
      {"BEST SPEED (km/h)", &manager->speedRecord, nullptr},
      {"ONLINE RACES", &manager->runningTries, nullptr},
  };
  // Nine rows at a step of 36 start at 180, so the last one starts at 468 and ends at 502, inside
  // the panel's height of 520.
  float y = 180;
  // With a second field the first is 110 wide and ends at 470, and the second covers 476 to 576.
  // Without one the first is 216 wide and also ends at 576, so both kinds of row share a right
  // edge.
  for (const Row& r : rows) {
    UiText(UiPlace(left, std::string(r.caption), {24, y}, {330, 34}), r.caption, 20, kDim, TextAnchor::MiddleLeft);
    *r.a = UiText(UiPlace(left, std::string(r.caption) + " A", {360, y}, {r.b ? 110.0f : 216.0f, 34}), "0", 26, kText,
                  r.b ? TextAnchor::MiddleRight : TextAnchor::MiddleRight);
    if (r.b) *r.b = UiText(UiPlace(left, std::string(r.caption) + " B", {476, y}, {100, 34}), "0", 20, kDim, TextAnchor::MiddleLeft);
    y += 36;
  }

  // The cards on the right: five slots in a column, the cards beside them under playerObjects.
  GameObject* right = UiPlace(page, "RightPanel", {680, 140}, {560, 520});
  // Both containers cover the same panel, so a position under one means the same place under the
  // other and a card can take over a slot's position unchanged.
  GameObject* slots = UiCover(right, "PlayerLocations");
  GameObject* cards = UiCover(right, "PlayerObjects");
  // Slot 0 has its centre at -46 - 10 = -56, so its top edge is 10 below the panel's. Slot 4 has
  // its centre at -456 and ends at -502, so five cards fit into 520; a sixth would not.
  for (int i = 0; i < kSlots; ++i)
    UiChild(slots, "Slot" + std::to_string(i), {0.5f, 1}, {0, -kCardSize.y / 2 - 10 - kCardStep * static_cast<float>(i)}, kCardSize);
  manager->playerLocations = slots;
  manager->playerObjects = cards;

  // The way out.
  GameObject* back = UiChild(page, "ResultBack", {0.5f, 0}, {0, 40}, {300, 56});
  auto* button = back->AddComponent<Button>();
  // Left touchable, unlike the page's decorative fills, because the button needs its graphic to
  // receive the tap.
  button->targetGraphic = UiFill(back, Color(0.25f, 0.28f, 0.34f, 1));
  // Leave is called as a static function, so the listener captures nothing and holds no pointer to
  // the page.
  button->onClick.AddListener([] { backResult::Leave(); });
  UiText(UiCover(back, "Caption"), "BACK (Esc)", 26, kText);

  // Not named "ResultPageMusic": the page switches that object off when it is first shown.
  GameObject* music = GameObject::Create("PageMusic");
  music->transform()->SetParent(page->transform(), false);
  auto* source = music->AddComponent<AudioSource>();
  source->setClip(SoundClip("ResultPageMusic", 60));
  source->loop = true;
  // Looped but silent at first: activating the page doesn't start the clip by itself, and the
  // manager receives the source to control it.
  source->playOnAwake = false;
  manager->resultPageMusic = source;

  // Comes last, after the components have been given their objects, so they are complete when the
  // page is first shown.
  page->SetActive(false);
  return page;
}

}  // namespace scenes

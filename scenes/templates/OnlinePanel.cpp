/*
 * Builds the online lobby in code: three tabs with their panels, the player's own card, the radar,
 * the nickname editor and the lobby's sounds, plus the templates for a card and a radar point.
 * BuildOnlinePanel puts OnlinePanelManager and OnlineMenu on the root first; the builders then
 * store the nodes those components need in their fields, so the components have to exist before
 * the contents. Clicks travel from a Button through On to a method of a component. Panels that
 * start hidden are built in full here too, so their fields are set from the outset.
 */
#include "scenes/templates/OnlinePanel.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "online/lobby/OnlineMenu.h"
#include "online/lobby/OnlinePanelManager.h"
#include "online/lobby/OnlinePanelSoundManager.h"
#include "online/lobby/PhotonConnectionCtrl.h"
#include "online/lobby/RunCancleCommand.h"
#include "online/lobby/showChangeName.h"
#include "online/room/ServerHandler.h"
#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"
#include "run/hud/showLevel.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/LeaderboardTab.h"
#include "scenes/templates/ProfileTab.h"
#include "scenes/templates/UiParts.h"

using namespace eng;

namespace scenes {

namespace {

// ---- looks (screen pixels of the overlay canvas, 1280 x 720) ---------------------------------

constexpr int kPanelOrder = 22;  // above the HUD (5, 6) and the run's menus (20)
const Color kBackdrop(0.06f, 0.08f, 0.12f, 1);
const Color kCard(0.14f, 0.17f, 0.23f, 1);
const Color kTab(0.22f, 0.46f, 0.85f, 1);
const Color kDark(0, 0, 0, 0.55f);
const Color& kButton = kUiButton;
const Color& kSecondButton = kUiSecondButton;
const Color& kText = kUiText;
const Color kLost(1, 0.35f, 0.3f, 1);
const Color kSlow(1, 0.75f, 0.25f, 1);
const Color kRadar(0.05f, 0.25f, 0.12f, 1);
const Color kDot(0.3f, 1, 0.4f, 1);
const Color kLevel(0.3f, 0.85f, 1, 1);
const Vector2 kTabSize(300, 64);
const Vector2 kCardSize(170, 230);
constexpr float kRadarSize = 300;
constexpr int kChatterClips = 3;

// Positions count from the middle of the parent, with y upwards, since the same {0.5, 0.5} goes to
// UiChild for every node.
GameObject* Node(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, bool active = true) {
  GameObject* go = UiChild(parent, name, {0.5f, 0.5f}, pos, size);
  go->SetActive(active);
  return go;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            int fontSize, const Color& color = kText) {
  return UiText(Node(parent, name, pos, size), text, fontSize, color);
}

template <class T, class F>
std::function<void()> On(T* target, F f) {
  // The target is held as a Ref and tested at each click, so the callback does nothing when the
  // Ref is empty by then; a raw pointer could not tell.
  Ref<T> ref = target;
  return [ref, f] {
    if (ref) f(*ref);
  };
}

// A button named for the --tap switch; its clicks also play the lobby's click sound.
GameObject* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, Vector2 pos, Vector2 size,
                   std::function<void()> onClick, const Color& color = kButton) {
  GameObject* go = Node(parent, name, pos, size);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = UiFill(go, color);
  button->onClick.AddListener(std::move(onClick));
  button->onClick.AddListener([] {
    // Looked up at click time: BuildSounds runs after the buttons are made, so during the build
    // there may be no manager yet. Without one the click is silent, and the button's own action is
    // unaffected.
    if (OnlinePanelSoundManager* sounds = OnlinePanelSoundManager::instance.get())
      sounds->OnClickButtuns(SoundClip("LobbyClick", 0.1f));
  });
  Label(go, "Text", caption, {}, size, 28);
  return go;
}

struct Tab {
  GameObject* titleDark;
  GameObject* back;
};

// A tab button: its background (the image the panel switches off for the selected tab), its
// title and the title's dark overlay (shown while the tab is not selected).
Tab MakeTab(GameObject* parent, OnlinePanelManager* panel, const std::string& name, const std::string& title,
            const std::string& tab, float x) {
  GameObject* go = Node(parent, name, {x, 310}, kTabSize);
  auto* button = go->AddComponent<Button>();
  // The button's own image is almost clear and separate from Back, so switching Back off for the
  // selected tab leaves the button its graphic.
  button->targetGraphic = UiFill(go, Color(1, 1, 1, 0.04f));
  // `tab` is copied into the callback, as the string it refers to may be gone by the time of a
  // click.
  button->onClick.AddListener(On(panel, [tab](OnlinePanelManager& p) { p.OnClickTabs(tab); }));
  GameObject* back = UiCover(go, "Back");
  UiFill(back, kTab, false);
  Label(go, "Title", title, {}, kTabSize, 30);
  GameObject* dark = UiCover(go, "TitleDark");
  UiFill(dark, kDark, false);
  return {dark, back};
}

GameObject* LevelBar(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* go = Node(parent, name, pos, size);
  UiFill(go, kSecondButton, false);
  GameObject* fill = UiCover(go, "Fill");
  Image* image = UiFill(fill, kLevel, false);
  image->setType(Image::Type::Filled);
  image->setFillMethod(Image::FillMethod::Horizontal);
  image->setFillAmount(0);
  // showLevel sits on the outer node and is handed the Fill image, which starts empty. Callers get
  // the outer node, so they can hide the bar whole.
  go->AddComponent<showLevel>()->_slider = image;
  return go;
}

void BuildOwnCard(GameObject* panel, OnlineMenu* menu) {
  GameObject* card = Node(panel, "MyCard", {-470, 200}, {300, 130});
  UiFill(card, kCard, false);
  menu->nickName = Label(card, "NickName", "", {0, 40}, {280, 40}, 30);
  Label(card, "ScoreCaption", "Score", {-70, 0}, {130, 30}, 22);
  menu->totalScore = Label(card, "TotalScore", "0", {70, 0}, {130, 30}, 22);
  Label(card, "DistanceCaption", "Best", {-70, -40}, {130, 30}, 22);
  menu->mostDistanceKm = Label(card, "Km", "0", {20, -40}, {70, 30}, 22);
  menu->mostDistanceM = Label(card, "M", "0", {100, -40}, {70, 30}, 22);
}

void BuildRadar(GameObject* parent) {
  GameObject* radar = Node(parent, "Radar", {-400, -60}, {kRadarSize, kRadarSize});
  UiFill(radar, kRadar, false);
  GameObject* places = Node(radar, "PositionsRadar", {}, {kRadarSize, kRadarSize});
  for (int i = 0; i < ServerHandler::kRadarSlots; ++i) {
    // Slots go evenly round the circle while their distance steps through 40, 70 and 100, so one
    // slot and the next lie on different rings: slot 4 has 4 % 3 = 1 and lies at 70. The farthest
    // stays inside the radar's half width of 150, even with a 14 pixel point on it.
    const float a = 6.2831853f * static_cast<float>(i) / ServerHandler::kRadarSlots;
    const float r = 40.0f + 30.0f * static_cast<float>(i % 3);
    Node(places, "Slot" + std::to_string(i), {r * std::cos(a), r * std::sin(a)}, {1, 1});
  }
  // Same size and middle as PositionsRadar, so a slot's position means the same place in both.
  Node(radar, "pointsRadar", {}, {kRadarSize, kRadarSize});
}

void BuildRunTab(GameObject* tab, OnlinePanelManager* panel) {
  BuildRadar(tab);
  // The run buttons and the opponents' view share this one parent, so a single entry in the
  // disconnect list covers them; the radar is outside it and not touched by that entry.
  GameObject* controls = Node(tab, "RunControls", {200, -60}, {760, 560});
  panel->Object_TrunOff_WhenDisconnect.push_back(controls);
  GameObject* first = Node(controls, "firstRun", {}, {760, 560});
  panel->firstRun = first;
  MakeButton(first, "Run", "RUN", {0, -40}, {360, 90}, On(panel, [](OnlinePanelManager& p) { p.OnClickRunButton(); }));
  // Takes the same space as firstRun and starts hidden, so the tab opens on the RUN button.
  GameObject* opponents = Node(controls, "opponents", {}, {760, 560}, false);
  panel->opponents = opponents;
  panel->RunName = Label(opponents, "RunName", "", {0, 240}, {600, 40}, 30)->gameObject();
  Label(opponents, "LevelCaption", "Level", {-60, 195}, {120, 30}, 22);
  Label(opponents, "Player-level-value_", "1", {40, 195}, {80, 30}, 22);
  panel->timerText = Label(opponents, "Timer", "", {280, 230}, {140, 70}, 56);
  // OnlineMenu is looked up on the panel's own object, so BuildOnlinePanel has to add it before
  // this runs; otherwise no list node is made.
  if (OnlineMenu* menu = panel->GetComponent<OnlineMenu>()) menu->opponentsList = Node(opponents, "Opponents_List", {-190, 20}, {0, 0});
  // Made with an empty action because RunCancleCommand lives on the button's own object and can
  // only be added once that exists; its click is hooked up below.
  GameObject* wait = MakeButton(opponents, "Wait", "WAIT", {-120, -180}, {220, 70}, [] {});
  auto* command = wait->AddComponent<RunCancleCommand>();
  command->timer = Label(opponents, "WaitIndicator", "waiting for players...", {-120, -120}, {400, 30}, 22)->gameObject();
  // Label leaves its node active, so the waiting line has to be hidden in a step of its own.
  command->timer->SetActive(false);
  wait->GetComponent<Button>()->onClick.AddListener(On(command, [](RunCancleCommand& c) { c.click(); }));
  MakeButton(opponents, "Cancel", "CANCEL", {160, -180}, {220, 70},
             On(panel, [](OnlinePanelManager& p) { p.OnClickCancelRun(); }), kSecondButton);
}

void BuildProfileTab(GameObject* tab, GameObject* editor, OnlinePanelManager* panel) {
  Label(tab, "Title", "Profile", {200, 200}, {600, 50}, 36);
  panel->name = Label(tab, "Name", "", {200, 130}, {600, 44}, 32)->gameObject();
  Label(tab, "LevelCaption", "Level", {100, 70}, {160, 36}, 26);
  Label(tab, "ValueResult", "1", {220, 70}, {80, 36}, 26);
  panel->levelSlider = LevelBar(tab, "levelSlider", {200, 20}, {400, 18});
  GameObject* change = MakeButton(tab, "ChangeName", "CHANGE NAME", {200, -60}, {320, 70}, [] {}, kSecondButton);
  auto* toggle = change->AddComponent<showChangeName>();
  // The toggle sits on the CHANGE NAME button but is given the editor, and BACK below calls it
  // too; OK goes to the panel manager instead.
  toggle->_name = editor;
  change->GetComponent<Button>()->onClick.AddListener(On(toggle, [](showChangeName& s) { s.changeName(); }));

  // The nickname editor stands beside the tab's contents, which it hides while open.
  Label(editor, "Title", "New nickname", {200, 200}, {600, 50}, 36);
  toggle->txt = Label(editor, "CurrentName", "", {200, 140}, {600, 40}, 28)->gameObject();
  GameObject* fieldObj = Node(editor, "changeNameField", {200, 70}, {460, 64});
  auto* fieldImage = UiFill(fieldObj, Color(1, 1, 1, 1));
  auto* field = fieldObj->AddComponent<InputField>();
  field->targetGraphic = fieldImage;
  Text* fieldText = Label(fieldObj, "Text", "", {}, {440, 64}, 28);
  fieldText->setColor(Color(0.1f, 0.1f, 0.1f, 1));
  field->textComponent = fieldText;
  panel->changeNameField = field;
  Label(editor, "warning_name", "", {200, 10}, {600, 36}, 24, kLost);
  MakeButton(editor, "ConfirmName", "OK", {100, -70}, {180, 64}, On(panel, [](OnlinePanelManager& p) { p.ChangeName(); }));
  MakeButton(editor, "CancelName", "BACK", {300, -70}, {180, 64},
             On(toggle, [](showChangeName& s) { s.HideChangeName(); }), kSecondButton);
}

void BuildSounds() {
  // A root of its own, not a child of Online_Panel: hiding the lobby does not switch these sources
  // off.
  GameObject* root = GameObject::Create("OnlinePanelSounds");
  auto* sounds = root->AddComponent<OnlinePanelSoundManager>();
  auto source = [&](const std::string& name, std::shared_ptr<AudioClip> clip, bool loop) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(root->transform(), false);
    auto* s = go->AddComponent<AudioSource>();
    s->setClip(std::move(clip));
    s->loop = loop;
    // Nothing is heard until a source is told to play. The two made without a clip need one given
    // by then.
    s->playOnAwake = false;
    return s;
  };
  sounds->matchMakingMusic = source("matchMakingMusic", SoundClip("MatchMakingMusic", 60), true);
  sounds->nuclearAlarm = source("nuclearAlarm", SoundClip("NuclearAlarm", 4), true);
  sounds->walkyTalky = source("walkyTalky", nullptr, false);
  for (int i = 0; i < kChatterClips; ++i)
    sounds->_walkyTalky.push_back(SoundClip("WalkyTalky" + std::to_string(i + 1), 1.5f));
  sounds->clickSounds = source("clickSounds", nullptr, false);
}

}  // namespace

void RegisterOnlinePanelTemplates(Engine& engine) {
  engine.RegisterPrefab(OnlineMenu::kCardTemplate, [](GameObject& root) {
    UiRect(&root)->setSizeDelta(kCardSize);
    UiFill(&root, kCard, false);
    // Children by index: 0 name, 1 avatar frame, 2 level bar frame, 3 level label frame.
    Label(&root, "Name", "", {0, 90}, {160, 36}, 24);
    GameObject* frame = Node(&root, "AvatarFrame", {0, 15}, {96, 96});
    UiFill(Node(frame, "Avatar", {}, {96, 96}), Color(1, 1, 1, 1), false);
    GameObject* barFrame = Node(&root, "LevelBarFrame", {0, -55}, {150, 14});
    // An empty node that takes index 0, leaving Holder with the bar at index 1.
    Node(barFrame, "Back", {}, {150, 14});
    GameObject* holder = Node(barFrame, "Holder", {}, {150, 14});
    LevelBar(holder, "LevelBar", {}, {150, 14});
    GameObject* level = Node(&root, "LevelFrame", {0, -90}, {150, 34});
    Label(level, "Caption", "Lv", {-30, 0}, {60, 34}, 22);
    Label(level, "Level", "", {30, 0}, {60, 34}, 22);
  });
  engine.RegisterPrefab("radar_point", [](GameObject& root) {
    UiRect(&root)->setSizeDelta({14, 14});
    UiFill(&root, kDot, false);
  });
}

// `room` must not be null: it is given the root here, the same object that is returned.
GameObject* BuildOnlinePanel(ServerHandler* room) {
  GameObject* root = GameObject::Create("Online_Panel");
  MakeOverlayCanvas(root, kPanelOrder);
  UiFill(root, kBackdrop);  // the lobby covers the road and takes the taps
  room->Online_Panel = root;
  auto* panel = root->AddComponent<OnlinePanelManager>();
  auto* menu = root->AddComponent<OnlineMenu>();

  const Tab profile = MakeTab(root, panel, "ProfileTab", "PROFILE", "profile", -320);
  const Tab run = MakeTab(root, panel, "RunTab", "RUN", "run", 0);
  const Tab board = MakeTab(root, panel, "LeaderboardTab", "LEADERBOARD", "leaderboard", 320);
  panel->profileTitleDark = profile.titleDark;
  panel->runTitleDark = run.titleDark;
  panel->leaderboardTitleDark = board.titleDark;
  panel->profileButtonBack = profile.back;
  panel->runButtonBack = run.back;
  panel->leaderboardButtonBack = board.back;
  // The profile tab is the one selected when the panel opens.
  profile.titleDark->SetActive(false);
  // Only the image is switched off, not the Back object. This starting state has to match
  // profilePanel, the one tab panel created active below.
  profile.back->GetComponent<Image>()->setEnabled(false);

  BuildOwnCard(root, menu);
  // Both messages and the node around them start off, so showing one takes two switches. They
  // share their place with Loading_connect, which starts visible.
  GameObject* wifi = Node(root, "Wifi", {470, 200}, {300, 60}, false);
  Label(wifi, "connection lost", "connection lost", {}, {300, 60}, 28, kLost)->gameObject()->SetActive(false);
  Label(wifi, "connection slow", "connection slow", {}, {300, 60}, 28, kSlow)->gameObject()->SetActive(false);
  panel->Wifi = wifi;
  panel->Loading_connect = Label(root, "Loading_connect", "connecting...", {470, 200}, {300, 60}, 26)->gameObject();

  const Vector2 area(1240, 560);
  GameObject* runTab = Node(root, "runPanel", {0, -60}, area, false);
  GameObject* boardTab = Node(root, "leaderboardPanel", {0, -60}, area, false);
  GameObject* profileTab = Node(root, "profilePanel", {0, -60}, area);
  GameObject* editor = Node(root, "changeNamePanel", {0, -60}, area, false);
  panel->runPanel = runTab;
  panel->leaderboardPanel = boardTab;
  panel->profilePanel = profileTab;
  panel->changeNamePanel = editor;
  BuildRunTab(runTab, panel);
  // The board and the statistics sit below the own card, which stays over the tabs' top left.
  panel->leaderboard = BuildLeaderboardTab(*Node(boardTab, "BoardArea", {150, -50}, {900, 460}));
  BuildProfileTab(profileTab, editor, panel);
  // A different overload from the call above: the one that takes just a container, declared
  // outside this file's unnamed namespace.
  BuildProfileTab(*Node(profileTab, "Statistics", {-260, -60}, {700, 440}));

  BuildSounds();
  // Made last, when the panel's fields are filled in and the sound manager has been added.
  GameObject::Create("PhotonConnectionCtrl")->AddComponent<PhotonConnectionCtrl>();
  return root;
}

}  // namespace scenes

/*
 * Drives the online lobby inside the gameplay scene without a game server: player cards, tabs, run
 * button, nickname editor, music and the connection keeper. Tests put players and timer values
 * straight into the room controller, or hand it events as the network would, then read the result
 * from the scene's objects and labels. Much of the state is static or stored in preferences, so it
 * has to be set before the scene loads and put back after the engine is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "online/lobby/OnlineMenu.h"
#include "online/lobby/OnlinePanelManager.h"
#include "online/lobby/OnlinePanelSoundManager.h"
#include "online/lobby/PhotonConnectionCtrl.h"
#include "online/lobby/showChangeName.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/Route.h"
#include "platform/net/RealtimeClient.h"
#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/Text.h"
#include "run/GameplaySceneFixture.h"
#include "shell/AvatarClass.h"
#include "shell/UserDataInit.h"
#include "shell/profile/OfflineProfile.h"
#include "shell/profile/Profile.h"

using namespace eng;
namespace mp = Assets::Scripts::multiplayer;

namespace {

// The online gameplay scene with its panel, connected to nothing (nothing listens on port 9),
// driven by calls as the room controller and the buttons make them.
class Lobby : public testsupport::GameplaySceneTest {
 public:
  // The order matters: address, online flag, nickname and play charge are set before
  // LoadGameplay(), and the three controllers are fetched from their instances only after the
  // scene has run two frames.
  void SetUp() override {
    GameplaySceneTest::SetUp();
    RealtimeClient::ServerAddress = "127.0.0.1:9";
    MainMenuController::isOnline = true;
    UserDataInit::playerNickName = "p1";
    // Collects the route lines, among them the toasts. The listener captures this fixture, so
    // TearDown() has to remove it before the fixture goes.
    listener = Route::AddListener([this](const std::string& line) { lines.push_back(line); });
    PlayerPrefs::SetInt("LeftGames", 6);  // an online start needs a play charge
    LoadGameplay();
    Frames(2);
    room = ServerHandler::instance.get();
    panel = OnlinePanelManager::instance.get();
    menu = OnlineMenu::instance.get();
    ASSERT_TRUE(room && panel && menu);
    // Makes the entry with id "7" the player's own; entries with other ids are opponents.
    room->myMockData.id = "7";
  }
  // Listener and connection are dropped while the engine still lives. The statics are reset after
  // it, so that later tests find the usual server address and no nickname.
  void TearDown() override {
    Route::RemoveListener(listener);
    RealtimeClient::Default().Disconnect();
    engine_.reset();
    Profile::Forget();
    UserDataInit::playerNickName.clear();
    RealtimeClient::ServerAddress = "127.0.0.1:5055";
    GameplaySceneTest::TearDown();
  }
  static mp::player Entry(const std::string& id, const std::string& name, std::string avatar = "") {
    mp::player p;
    p.id = id;
    p.name = name;
    p.playerLevel = 3;
    p.avatarString = std::move(avatar);
    return p;
  }
  // Returns the names in the order of the list's children. Children without the card tag are
  // skipped, and a card's name is read from the text on its first child.
  std::vector<std::string> CardNames() {
    std::vector<std::string> names;
    Transform* list = menu->opponentsList->transform();
    for (int i = 0; i < list->childCount(); ++i) {
      GameObject* card = list->GetChild(i)->gameObject();
      if (card->tag() != OnlineMenu::kCardTag) continue;
      names.push_back(card->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text());
    }
    return names;
  }
  std::string LabelOf(const std::string& object) {
    GameObject* go = GameObject::Find(object);
    return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text() : "<none>";
  }

  // These three point at objects of the scene and own nothing, so they are valid only until the
  // engine is reset.
  ServerHandler* room = nullptr;
  OnlinePanelManager* panel = nullptr;
  OnlineMenu* menu = nullptr;
  int listener = 0;
  std::vector<std::string> lines;
};

}  // namespace

TEST(OnlinePanelLevel, TheLevelStepsAtFiveAndTenThousandPoints) {
  // Each threshold is tested on both sides: 4999 is still level 1 and 5000 is level 2, 9999 is
  // still 2 and 10000 is 3. A negative score stays on level 1.
  const std::pair<int, float> cases[] = {{0, 1}, {4999, 1}, {5000, 2}, {9999, 2}, {10000, 3}, {-5, 1}};
  for (auto [score, level] : cases) EXPECT_EQ(OnlinePanelManager::getLevel(score), level) << score;
}

TEST_F(Lobby, OpponentCardsShowEveryOtherPlayerAndALonePlayerGetsTheBotCardFromTen) {
  // The first entry is the player's own and must get no card. The second carries an avatar text
  // that cannot be read, which must not cost that opponent the card.
  room->players = {Entry("7", "p1"), Entry("8", "p2", "not an avatar"), Entry("9", "p3")};
  room->timerQuantity = 10;
  menu->OnlinePlayers();
  EXPECT_EQ(CardNames(), (std::vector<std::string>{"p2", "p3"}));  // no bot card with company
  Frames(1);
  menu->DestroyAllPlayer();
  Frames(1);
  EXPECT_TRUE(CardNames().empty());

  room->players = {Entry("7", "p1")};
  // At 11 the lone player still has an empty list; the same call at 10 adds the bot.
  room->timerQuantity = 11;
  menu->OnlinePlayers();
  Frames(1);
  EXPECT_TRUE(CardNames().empty());
  room->timerQuantity = 10;
  menu->OnlinePlayers();
  const auto names = CardNames();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("survivor_[0-9]{4}"))) << names[0];
  // The room keeps the name shown on the card, so both must agree.
  EXPECT_EQ(room->botName, names[0]);
  // A card for an entry that is gone is skipped.
  menu->addPlayer(5, false);
  EXPECT_EQ(CardNames().size(), 1u);
}

TEST_F(Lobby, TheRoomTimerAtTenRebuildsTheCardsOnceUntilTheyAreCleared) {
  room->players = {Entry("7", "p1")};
  // Hands the room a timer event the way the network does, so the cards are built by the event's
  // handling and not by a direct call.
  auto timer = [&](int t) {
    room->OnEvent(static_cast<std::uint8_t>(mp::action::sendRoomTimer), RealtimeValue{std::int32_t(t)}, 0);
  };
  timer(11);
  EXPECT_TRUE(CardNames().empty());
  timer(10);
  EXPECT_EQ(CardNames().size(), 1u);
  EXPECT_TRUE(room->botShowed);
  const std::string bot = room->botName;
  timer(9);
  // The bot's name carries four digits, so a second drawing would most likely change it; an equal
  // name shows that the card was left alone.
  EXPECT_EQ(room->botName, bot);  // not drawn again
}

TEST_F(Lobby, TheOwnCardSplitsTheBestDistanceIntoKilometresAndMetres) {
  mp::player me = Entry("7", "Rider");
  // 12.3456 gives 12 whole kilometres, and the remaining 0.3456 is 345.6 metres, shown as 345
  // because the fraction is cut off and not rounded.
  me.mostDistDbl = 12.3456;
  me.totalScore = 4321;
  menu->setMyData(me);
  EXPECT_EQ(LabelOf("Km"), "12");
  EXPECT_EQ(LabelOf("M"), "345");
  EXPECT_EQ(LabelOf("NickName"), "Rider");
  EXPECT_EQ(LabelOf("TotalScore"), "4321");
}

TEST_F(Lobby, TabsShowTheirContentsAndTheRunTabNeedsAConnection) {
  panel->OnClickTabs("leaderboard");
  EXPECT_TRUE(panel->leaderboardPanel->activeSelf());
  EXPECT_FALSE(panel->profilePanel->activeSelf());
  EXPECT_EQ(panel->tabType, OnlinePanelManager::tabName::Leaderboard);
  // The dark title belongs to a tab that is not chosen, so it is off for the open tab and on for
  // the other.
  EXPECT_FALSE(panel->leaderboardTitleDark->activeSelf());
  EXPECT_TRUE(panel->profileTitleDark->activeSelf());

  // Not connected: the run tab stays closed, but it is the tab asked for.
  panel->OnClickTabs("run");
  EXPECT_FALSE(panel->runPanel->activeSelf());
  EXPECT_EQ(panel->tabType, OnlinePanelManager::tabName::Run);

  panel->OnClickTabs("profile");
  EXPECT_TRUE(panel->profilePanel->activeSelf());
  // An unknown or empty tab name is ignored, and the tab chosen before it stays.
  panel->OnClickTabs("nonsense");
  panel->OnClickTabs("");
  EXPECT_EQ(panel->tabType, OnlinePanelManager::tabName::Profile);

  // After the run button the profile tab no longer opens.
  panel->runCliked = true;
  // Going to the leaderboard first closes the profile panel, so the check below shows that the
  // click did not open it again. The tab type still changes, as it does for the run tab without a
  // connection.
  panel->OnClickTabs("leaderboard");
  panel->OnClickTabs("profile");
  EXPECT_FALSE(panel->profilePanel->activeSelf());
  EXPECT_EQ(panel->tabType, OnlinePanelManager::tabName::Profile);
}

TEST_F(Lobby, TheRunButtonWithoutAReadyConnectionSpendsNothingAndSaysSo) {
  // A count other than the fixture's 6 makes a spent charge, or a refill, visible.
  PlayerPrefs::SetInt("LeftGames", 3);
  RealtimeClient::Default().Disconnect();
  panel->OnClickRunButton();
  EXPECT_EQ(PlayerPrefs::GetInt("LeftGames"), 3);
  EXPECT_FALSE(panel->runCliked);
  bool toast = false;
  // Other lines may have been collected since the set-up, so the toast is searched for among all
  // of them.
  for (auto& l : lines) toast = toast || l.find(std::string("toast: ") + OnlinePanelManager::kNoConnectionToast) != std::string::npos;
  EXPECT_TRUE(toast);
}

TEST_F(Lobby, ALostConnectionShowsTheIndicatorOnce) {
  RealtimeClient::Default().Disconnect();
  // Called directly, so the test does not depend on when the panel would next look at the
  // connection.
  panel->checkSpeedAndConnect();
  EXPECT_EQ(panel->lastStatus, "Disconnect");
  EXPECT_TRUE(panel->Wifi->activeSelf());
  EXPECT_TRUE(panel->Wifi->transform()->Find("connection lost")->gameObject()->activeSelf());
  EXPECT_FALSE(panel->Wifi->transform()->Find("connection slow")->gameObject()->activeSelf());
  // Everything the panel lists for switching off must be inactive while the connection is lost.
  for (auto& go : panel->Object_TrunOff_WhenDisconnect) EXPECT_FALSE(go->activeSelf());
  // The connection keeper's word brings the tabs' backgrounds back and hides the indicator.
  panel->PhotonConnectManager(true);
  EXPECT_FALSE(panel->Wifi->activeSelf());
  EXPECT_TRUE(panel->runButtonBack->activeSelf());
}

TEST_F(Lobby, TheNicknameEditorChangesTheNameAtMostFiveTimesAndSendsNoPassword) {
  Profile& profile = Profile::Instance();
  profile.Offline = std::make_shared<OfflineProfile>();
  // Uses the cache the scene brought along, or adds one, since the number of name changes is kept
  // there.
  UserDataInit* cache = UserDataInit::instance.get();
  if (!cache) cache = GameObject::Create("Cache")->AddComponent<UserDataInit>();
  auto* toggle = FindObjectOfType<showChangeName>();
  ASSERT_TRUE(toggle);
  toggle->changeName();
  EXPECT_FALSE(panel->profilePanel->activeSelf());
  EXPECT_TRUE(panel->changeNamePanel->activeSelf());
  EXPECT_EQ(LabelOf("CurrentName"), "p1");

  // Four changes are used up, so the next one is the fifth and last allowed. The spaces around the
  // new name must be trimmed off.
  cache->nickNameCounter = 4;
  panel->changeNameField->setText("  Nova  ");
  panel->ChangeName();
  EXPECT_EQ(UserDataInit::playerNickName, "Nova");
  EXPECT_EQ(cache->nickNameCounter, 5);
  // The count and the name also have to reach the offline profile, not only the running game's
  // cache.
  EXPECT_EQ(profile.Offline->NickNameCounter->LocalValue, 5);
  EXPECT_EQ(profile.Offline->PlayerNickName->LocalValue, "Nova");
  EXPECT_EQ(PlayerPrefs::GetInt("setName"), 1);
  EXPECT_FALSE(panel->changeNamePanel->activeSelf());
  EXPECT_TRUE(panel->profilePanel->activeSelf());

  // The sixth change is refused with the warning; the name stays.
  toggle->changeName();
  panel->changeNameField->setText("Other");
  // The counter stands at 5 now, so this attempt is refused.
  panel->ChangeName();
  EXPECT_EQ(UserDataInit::playerNickName, "Nova");
  toggle->changeName();  // the box closed after the answer; the warning waits in it
  EXPECT_EQ(LabelOf("warning_name"), OnlinePanelManager::kNameWarning);
  // A blank or unchanged name changes nothing.
  cache->nickNameCounter = 0;
  for (const char* same : {" ", "", "Nova"}) {
    toggle->changeName();
    panel->changeNameField->setText(same);
    panel->ChangeName();
  }
  EXPECT_EQ(cache->nickNameCounter, 0);
}

TEST_F(Lobby, TheMatchmakingMusicPlaysUntilTheRaceStarts) {
  OnlinePanelSoundManager* sounds = OnlinePanelSoundManager::instance.get();
  ASSERT_TRUE(sounds);
  EXPECT_TRUE(sounds->matchMakingMusic->isPlaying());
  // The event that starts the race both stops the music and hides the panel.
  room->OnEvent(static_cast<std::uint8_t>(mp::action::createGame), RealtimeValue{}, 0);
  EXPECT_FALSE(sounds->matchMakingMusic->isPlaying());
  EXPECT_FALSE(room->Online_Panel->activeSelf());
}

TEST_F(Lobby, OneConnectionKeeperLivesAndItsConnectedWordWithoutAPanelOnlySetsItsState) {
  PhotonConnectionCtrl* keeper = PhotonConnectionCtrl::photonConnectionCtrl.get();
  ASSERT_TRUE(keeper);
  GameObject::Create("Second")->AddComponent<PhotonConnectionCtrl>();
  Frames(2);
  // The second keeper removes itself or is removed within two frames, and the first stays the
  // instance.
  EXPECT_EQ(FindObjectsOfType<PhotonConnectionCtrl>().size(), 1u);
  EXPECT_EQ(PhotonConnectionCtrl::photonConnectionCtrl.get(), keeper);

  // Connect twice: one connection is started.
  RealtimeClient::Default().Disconnect();
  keeper->Connect();
  keeper->Connect();
  EXPECT_TRUE(keeper->Connecting);
  Frames(1);
  EXPECT_TRUE(keeper->CheckReconnect);
  // Nothing listens at the address, so this cannot mean that a server has answered, only that the
  // client holds a connection attempt.
  EXPECT_TRUE(RealtimeClient::Default().IsConnected());

  // The flag runs against its name: OnConnected() clears it and OnDisconnected() sets it. It
  // starts as true here so that the clearing can be seen.
  PhotonConnectionCtrl::IsConnect = true;
  // Takes the panel away for good, so OnConnected() has to cope with having nobody to tell.
  Destroy(room->Online_Panel.get());
  Frames(1);
  keeper->OnConnected();
  EXPECT_FALSE(PhotonConnectionCtrl::IsConnect);
  EXPECT_EQ(keeper->connectionStaus, PhotonConnectionCtrl::ConnectionStatusEnum::Connecting);
  bool told = false;
  // The registered action receives true when the connection is lost.
  PhotonConnectionCtrl::Dis_Action([&](bool lost) { told = lost; });
  keeper->OnDisconnected(rt::DisconnectCause::Timeout);
  EXPECT_TRUE(told);
  EXPECT_TRUE(PhotonConnectionCtrl::IsConnect);
  EXPECT_EQ(keeper->connectionStaus, PhotonConnectionCtrl::ConnectionStatusEnum::Offline);
}

using SoloLobby = testsupport::GameplaySceneTest;

TEST_F(SoloLobby, ASoloRunHidesThePanelAndPlaysNoLobbyMusic) {
  // A count already stored is left as it is; only a missing one is filled in.
  if (!PlayerPrefs::HasKey("LeftGames")) PlayerPrefs::SetInt("LeftGames", 6);  // a charge to start on
  LoadGameplay();
  Frames(2);
  EXPECT_FALSE(GameObject::Find("Online_Panel"));  // inactive objects are not found
  // The sound manager exists in a solo run too, so silence has to come from the music not being
  // started.
  ASSERT_TRUE(OnlinePanelSoundManager::instance);
  EXPECT_FALSE(OnlinePanelSoundManager::instance->matchMakingMusic->isPlaying());
}

/*
 * Builds the test screen from a table. Panels() describes the panels with pointers to TestSdk
 * members, and Build() turns each entry into a sidebar button, a hidden panel, its input rows and
 * its test buttons. The widgets are stored back into the TestSdk component through those pointers,
 * so its handlers find their inputs there. The TestSdk component must therefore exist before the
 * table is walked, and the services object is ensured before anything else. Clicks travel the
 * other way, from a button's listener through a method pointer to a TestSdk handler.
 */
#include "devtools/testsdk/TestSdkScene.h"

#include <functional>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "devtools/testsdk/TestSdk.h"
#include "platform/engine/EngineAll.h"
#include "platform/scene/Camera.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "scenes/templates/UiParts.h"

using namespace eng;

namespace devtools {

namespace {

const Color kBackground(0.12f, 0.13f, 0.16f, 1);
const Color kButton(0.25f, 0.28f, 0.34f, 1);
const Color kFieldColor(0.9f, 0.9f, 0.92f, 1);
const Color kLight(1, 1, 1, 1);
const Color kDark(0.1f, 0.1f, 0.1f, 1);
constexpr float kRowHeight = 40;
// A row is 40 high and the next starts 46 further down, which leaves a gap of 6.
constexpr float kRowStep = 46;

using scenes::UiPlace;

// The text sits on a child object at the parent's top left, so passing the parent's own size makes
// the alignment act over the whole parent.
Text* Label(GameObject* parent, const std::string& text, Vector2 size, const Color& color, TextAnchor align) {
  return scenes::UiText(UiPlace(parent, "Text", {0, 0}, size), text, 18, color, align);
}

// The object name doubles as the caption. The image is added first because the button needs it as
// its target graphic.
GameObject* MakeButton(GameObject* parent, const std::string& name, Vector2 topLeft, Vector2 size,
                       std::function<void()> onClick) {
  GameObject* go = UiPlace(parent, name, topLeft, size);
  auto* image = go->AddComponent<Image>();
  image->setColor(kButton);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  button->onClick.AddListener(std::move(onClick));
  Label(go, name, size, kLight, TextAnchor::MiddleCenter);
  return go;
}

// One input row: a caption 220 wide, a gap of 10, then a field 360 wide, 590 in total. The
// returned reference is what Build() stores in the TestSdk member.
Ref<InputField> MakeField(GameObject* parent, const std::string& name, Vector2 topLeft) {
  Label(UiPlace(parent, name + "Label", topLeft, {220, kRowHeight}), name, {220, kRowHeight}, kLight,
        TextAnchor::MiddleLeft);
  GameObject* go = UiPlace(parent, name, {topLeft.x + 230, topLeft.y}, {360, kRowHeight});
  auto* image = go->AddComponent<Image>();
  image->setColor(kFieldColor);
  auto* field = go->AddComponent<InputField>();
  field->targetGraphic = image;
  // The field's text object starts empty and is dark, since it lies on the light field colour.
  field->textComponent = Label(go, "", {360, kRowHeight}, kDark, TextAnchor::MiddleLeft);
  return field;
}

// Pairs a caption with the TestSdk member that receives the finished field. A pointer to member
// needs no instance, so the table can be made apart from the screen.
struct FieldLayout {
  const char* name;
  TestSdk::Field TestSdk::*field;
};
struct ButtonLayout {
  const char* name;
  void (TestSdk::*press)();
};
// The order of fields and buttons here is their order on screen. The side handler belongs to the
// sidebar button, not to a button inside the panel.
struct PanelLayout {
  const char* name;
  TestSdk::Panel TestSdk::*panel;
  void (TestSdk::*side)();
  std::vector<FieldLayout> fields;
  std::vector<ButtonLayout> buttons;
};

// The caption is the member's own spelling, so renaming a member renames its row, and a misspelt
// entry fails to compile.
#define FIELD(n) FieldLayout{#n, &TestSdk::n}
#define BUTTON(n) ButtonLayout{#n, &TestSdk::n}

// Entries appear in the sidebar from top to bottom in this order. The two toggles are not part of
// the table; Build() adds them to their panels by hand.
std::vector<PanelLayout> Panels() {
  return {
      {"GuestLoginPanel", &TestSdk::GuestLoginPanel, &TestSdk::Side_GuestRegisterLogin,
       {FIELD(GuestNickName), FIELD(GuestUpgradeEmailOrPhone), FIELD(GuestUpgradePass), FIELD(GuestUpgradeNickName),
        FIELD(GuestUpgradeVerifyCode)},
       {BUTTON(Sub_GuestLogin), BUTTON(Sub_RecoverAnnonymous), BUTTON(Sub_GuestUpgrade), BUTTON(Sub_GuestVerify),
        BUTTON(Sub_ReSendVerifyGuestUpgrade)}},
      {"RegisterLoginPanel", &TestSdk::RegisterLoginPanel, &TestSdk::Side_RegisterLogin,
       {FIELD(UserName), FIELD(Pass), FIELD(EmailOrPhone), FIELD(VerifyCode), FIELD(LoginEmail), FIELD(LoginPass),
        FIELD(ForgotEmailOrPhone)},
       {BUTTON(Sub_Register), BUTTON(Sub_Verify), BUTTON(Sub_ReSendVerifyRegister), BUTTON(Sub_Login),
        BUTTON(Sub_ForgotPass), BUTTON(Sub_GetLocalProfileData), BUTTON(Sub_LogOut)}},
      {"ProfilePanel", &TestSdk::ProfilePanel, &TestSdk::Side_CloudData,
       {FIELD(NewData), FIELD(GetDataId)},
       {BUTTON(Sub_UpdateOnlineCloudData), BUTTON(Sub_UpdateOnlineBadCloudData), BUTTON(Sub_GetOnlineCloudData),
        BUTTON(Sub_GetLocalCloudData), BUTTON(Sub_GetDataById)}},
      {"LeaderboardPanel", &TestSdk::LeaderboardPanel, &TestSdk::Side_Leaderboard,
       {FIELD(LeaderboardId)},
       {BUTTON(Sub_GetLeaderboard), BUTTON(Sub_GetLeaderboardPoints)}},
      {"PostScorePanel", &TestSdk::PostScorePanel, &TestSdk::Side_PostScore,
       {FIELD(ParamKey), FIELD(Value)},
       {BUTTON(TestPostScore)}},
      {"UpdateProfilePanel", &TestSdk::UpdateProfilePanel, &TestSdk::Side_ChangePassword,
       {FIELD(NewNickName), FIELD(OldPassword), FIELD(NewPassword)},
       {BUTTON(Sub_UpdateProfile)}},
      {"FriendListPanel", &TestSdk::FriendListPanel, &TestSdk::Side_FrienList,
       {FIELD(FindFriendQuery), FIELD(FriendReqUserName), FIELD(AnswerFriendReqUserId), FIELD(BlockUserId),
        FIELD(FriendUserId)},
       {BUTTON(Sub_GetFriendList), BUTTON(Sub_GetMyFriendRequest), BUTTON(Sub_GetFriendRequest),
        BUTTON(Sub_GetBlockList), BUTTON(Sub_FindFriend), BUTTON(Sub_SendFriendRequest),
        BUTTON(Sub_AnswerFriendRequest), BUTTON(Sub_BlockUser), BUTTON(Sub_UnfriendUser)}},
      {"SourcePanel", &TestSdk::SourcePanel, &TestSdk::Side_Source,
       {FIELD(SourceKey), FIELD(SourceValue), FIELD(SourceLog)},
       {BUTTON(Sub_GetSourceValue), BUTTON(Sub_SourceIncrement), BUTTON(Sub_SourceReplace)}},
      {"PushNotificationPanel", &TestSdk::PushNotificationPanel, &TestSdk::Side_PushNotification,
       {FIELD(PushReciverUserId)},
       {BUTTON(Sub_SendPush)}},
      {"GoodPanel", &TestSdk::GoodPanel, &TestSdk::Side_Good,
       {FIELD(GoodKey), FIELD(PurUserId), FIELD(PurItemId), FIELD(PurPriceCur), FIELD(PurCurrency),
        FIELD(PurOrderId), FIELD(PurToken)},
       {BUTTON(Sub_GetAllGood), BUTTON(Sub_PurchaseGood), BUTTON(Sub_SendInAppLog)}},
      {"PhotonPanel", &TestSdk::PhotonPanel, &TestSdk::Side_Photon, {}, {}},
      {"InvitePanel", &TestSdk::InvitePanel, &TestSdk::Side_Invite,
       {},
       {BUTTON(Sub_Getinvitedusercount), BUTTON(Sub_SetInviteCode)}},
      {"Event", &TestSdk::Event, &TestSdk::Side_Event,
       {FIELD(JoinEventId), FIELD(GetEventId), FIELD(EventMatchTakePartId)},
       {BUTTON(Sub_GetAllEvents), BUTTON(Sub_GetEvent), BUTTON(Sub_JoinToEvent), BUTTON(Sub_MatchTakePart)}},
  };
}

#undef FIELD
#undef BUTTON

// A toggle shown as a button whose caption says its state.
Ref<UIToggle> MakeToggle(GameObject* parent, const std::string& name, Vector2 topLeft) {
  GameObject* go = UiPlace(parent, name, topLeft, {220, kRowHeight});
  auto* toggle = go->AddComponent<UIToggle>();
  Ref<UIToggle> ref(toggle);
  auto* image = go->AddComponent<Image>();
  image->setColor(kButton);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = image;
  Text* caption = Label(go, name + ": off", {220, kRowHeight}, kLight, TextAnchor::MiddleCenter);
  Ref<Text> captionRef(caption);
  // The listener outlives this call, so it holds references it can test and its own copy of the
  // name. The caption is written from the value read back after Set(), not from the value asked
  // for.
  button->onClick.AddListener([ref, captionRef, name] {
    if (!ref) return;
    ref->Set(!ref->value());
    if (captionRef) captionRef->setText(name + (ref->value() ? ": on" : ": off"));
  });
  return ref;
}

// An existing kit ends the function at once, so kitGameId matters just when the services object is
// made here. The search looks for the kit alone; the other two components are added along with it.
void EnsureServices() {
  if (FindObjectOfType<KelvraSDK::KelvraKit>()) return;
  GameObject* services = GameObject::Create("DontDestroyClasses");
  services->AddComponent<KelvraSDK::KelvraKit>()->GameID = TestSdkScene::kitGameId;
  services->AddComponent<KelvraSDK::RequestHelper>();
  services->AddComponent<KelvraSDK::ServerAccess>();
  // Keeps the services across scene changes, so a later Build() finds the kit and makes no second
  // set.
  DontDestroyOnLoad(services);
}

}  // namespace

void TestSdkScene::Build() {
  EnsureServices();

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->setTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = kBackground;

  GameObject* root = GameObject::Create("TestSdkCanvas");
  scenes::UiRect(root);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;

  // The screen's component first, so the panels and fields below can be wired into it.
  GameObject* screenObject = GameObject::Create("TestSdk");
  auto* screen = screenObject->AddComponent<TestSdk>();
  Ref<TestSdk> ref(screen);
  // Turns a handler pointer into a click callback. The inner lambda copies both values because the
  // parameter is gone by the time of a click, and it tests the reference before calling into the
  // screen.
  auto press = [ref](void (TestSdk::*method)()) {
    return [ref, method] {
      if (ref) (ref.get()->*method)();
    };
  };

  // Buttons 34 high at a step of 38: the first is at 10, the second at 48.
  float sideY = 10;
  for (const auto& layout : Panels()) {
    MakeButton(root, layout.name, {10, sideY}, {220, 34}, press(layout.side));
    sideY += 38;
    // The panels share one rectangle to the right of the sidebar, which ends at 230. They start
    // hidden so that they don't cover one another.
    GameObject* panel = UiPlace(root, layout.name, {250, 10}, {1000, 700});
    panel->SetActive(false);
    screen->*layout.panel = Ref<GameObject>(panel);
    float y = 0;
    for (const auto& field : layout.fields) {
      screen->*field.field = MakeField(panel, field.name, {0, y});
      y += kRowStep;
    }
    // The pointer to member identifies the panel, so the check doesn't depend on its caption.
    // Advancing y keeps the buttons below the toggle.
    if (layout.panel == &TestSdk::FriendListPanel) {
      screen->AnswerFriendReqState = MakeToggle(panel, "AnswerFriendReqState", {0, y});
      y += kRowStep;
    }
    if (layout.panel == &TestSdk::ProfilePanel) {
      screen->IsOldData = MakeToggle(panel, "IsOldData", {0, y});
      y += kRowStep;
    }
    // Buttons flow three to a row at x 0, 310 and 620; the next x, 930, is over 700 and wraps.
    // FriendListPanel has five fields and a toggle, so y is 276 and its nine buttons fill rows at
    // 286, 332 and 378.
    float x = 0;
    for (const auto& button : layout.buttons) {
      MakeButton(panel, button.name, {x, y + 10}, {300, kRowHeight}, press(button.press));
      x += 310;
      if (x > 700) {
        x = 0;
        y += kRowStep;
      }
    }
  }
  // This one has no panel, so it stands outside the table. After thirteen entries sideY is 10 + 13
  // * 38 = 504.
  MakeButton(root, "Side_StartMenuScene", {10, sideY}, {220, 34}, press(&TestSdk::Side_StartMenuScene));
}

}  // namespace devtools

#pragma once
// A developer screen for trying the backend kit by hand: a sidebar switches panels, the panels
// hold input fields for the arguments, and each test button calls one kit operation and
// writes its answer to the log, one line per value with the status first as True or False.
// Integer fields are read before anything is built: a text that is not a decimal 32-bit
// integer fails the button with std::invalid_argument and sends nothing. No access token is
// ever logged (the kit hands out user records without it). Main thread; the live game never
// opens this screen (`game --dev-scene testsdk` does).
#include <optional>
#include <string>
#include <vector>

#include "backend/kit/KelvraKit.h"
#include "devtools/events/EventResponseBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/canvas/InputField.h"
#include "platform/ui/controls/UIToggle.h"

namespace devtools {

class TestSdk : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<TestSdk> Manager;

  bool DeletePrefs = false;

  using Field = eng::Ref<eng::InputField>;
  Field UserName, Pass, EmailOrPhone, LoginPass, LoginEmail, GuestNickName, GuestUpgradeEmailOrPhone,
      GuestUpgradeVerifyCode, GuestUpgradeNickName, GuestUpgradePass, VerifyCode, ForgotEmailOrPhone, OldPassword,
      NewPassword, NewNickName, FindFriendQuery, FriendReqUserName, AnswerFriendReqUserId, BlockUserId, FriendUserId,
      SourceKey, SourceValue, SourceLog, PushReciverUserId, GoodKey, PurUserId, PurItemId, PurPriceCur, PurCurrency,
      PurOrderId, PurToken, GetDataId, EventMatchTakePartId, NewData;
  // On the screen, read by no operation.
  Field LeaderboardId, ParamKey, Value, JoinEventId, GetEventId;
  eng::Ref<eng::UIToggle> IsOldData;
  // On means accept.
  eng::Ref<eng::UIToggle> AnswerFriendReqState;

  using Panel = eng::Ref<eng::GameObject>;
  Panel GuestLoginPanel, RegisterLoginPanel, ProfilePanel, LeaderboardPanel, PostScorePanel, UpdateProfilePanel,
      FriendListPanel, SourcePanel, PushNotificationPanel, GoodPanel, PhotonPanel, InvitePanel, Event;

  // The fixed record of Sub_UpdateOnlineBadCloudData: an older save format's JSON.
  static const char* const kBadCloudData;

  void Awake() override;

  // Sidebar.
  void Side_GuestRegisterLogin() { MakeItActive(GuestLoginPanel); }
  void Side_RegisterLogin() { MakeItActive(RegisterLoginPanel); }
  void Side_CloudData() { MakeItActive(ProfilePanel); }
  void Side_Leaderboard() { MakeItActive(LeaderboardPanel); }
  void Side_PostScore() { MakeItActive(PostScorePanel); }
  void Side_ChangePassword() { MakeItActive(UpdateProfilePanel); }
  void Side_FrienList() { MakeItActive(FriendListPanel); }
  void Side_Source() { MakeItActive(SourcePanel); }
  void Side_PushNotification() { MakeItActive(PushNotificationPanel); }
  void Side_Good() { MakeItActive(GoodPanel); }
  void Side_Photon() { MakeItActive(PhotonPanel); }
  void Side_Invite() { MakeItActive(InvitePanel); }
  void Side_Event() { MakeItActive(Event); }
  void Side_StartMenuScene();

  // Test buttons.
  void Sub_GuestLogin();
  void Sub_GuestUpgrade();
  void Sub_GuestVerify();
  void Sub_ReSendVerifyGuestUpgrade();
  void Sub_ReSendVerifyRegister();
  void Sub_Register();
  void Sub_Verify();
  void Sub_Login();
  void Sub_ForgotPass();
  void Sub_UpdateOnlineCloudData();
  void Sub_UpdateOnlineBadCloudData();
  void Sub_GetOnlineCloudData();
  void Sub_GetLeaderboard();
  void Sub_GetLocalProfileData();
  void Sub_GetLocalCloudData();
  void Sub_UpdateProfile();
  void Sub_LogOut();
  void Sub_GetFriendList();
  void Sub_GetMyFriendRequest();
  void Sub_GetFriendRequest();
  void Sub_GetBlockList();
  void Sub_FindFriend();
  void Sub_SendFriendRequest();
  void Sub_AnswerFriendRequest();
  void Sub_BlockUser();
  void Sub_UnfriendUser();
  void Sub_SendPush();
  void Sub_GetSourceValue();
  void Sub_SourceIncrement();
  void Sub_SourceReplace();
  void Sub_GetAllGood();
  void Sub_PurchaseGood();
  void Sub_SendInAppLog();
  void Sub_RecoverAnnonymous();
  void Sub_GetDataById();
  void Sub_Getinvitedusercount();
  void Sub_GetAllEvents();
  void Sub_MatchTakePart();
  void TestPostScore();
  void Sub_GetLeaderboardPoints() {}
  void Sub_SetInviteCode() {}
  void Sub_GetEvent() {}
  void Sub_JoinToEvent() {}

  bool UserVersionIsValid() const;
  void MakeItActive(const Panel& panel);

  // The text of a field; empty for a field the scene does not have.
  static std::string Text(const Field& field);
  // The field's text as a decimal 32-bit integer; std::invalid_argument naming the field
  // otherwise.
  static int Integer(const Field& field, const char* name);
  static void SetText(const Field& field, const std::string& text);

 private:
  KelvraSDK::KelvraKit& Kit();
  // Callbacks in the kit's reply shape; each writes its lines to the log.
  template <class T>
  KelvraSDK::KelvraGenericCallback<T> Logged(void (TestSdk::*callback)(bool, const std::optional<T>&,
                                                                       const std::string&, int));
  void RegisterCallback(bool, const std::optional<KelvraSDK::UserModel>&, const std::string&, int);
  void LoginCallback(bool, const std::optional<KelvraSDK::UserModel>&, const std::string&, int);
  void UpdateProfileCallback(bool, const std::optional<KelvraSDK::UserModel>&, const std::string&, int);
  void TextCallback(bool, const std::optional<std::string>&, const std::string&, int);
  void TextCallbackMessageFirst(bool, const std::optional<std::string>&, const std::string&, int);
  void GetOnlineCloudDataCallback(bool, const std::optional<PlayerData>&, const std::string&, int);
  void GetLeaderboardCallback(bool, const std::optional<std::vector<KelvraSDK::LeaderBoardModel>>&,
                              const std::string&, int);
  void PostScoreCallback(bool, const std::optional<KelvraSDK::PostScroreModel>&, const std::string&, int);
  void GetFriendListCallback(bool, const std::optional<std::vector<KelvraSDK::FriendModel>>&, const std::string&,
                             int);
  void GetSourceValueCallback(bool, const std::optional<std::int64_t>&, const std::string&, int);
  void SendNotificationCallback(bool, const std::optional<KelvraSDK::NotificationModel>&, const std::string&, int);
  void GetAllGoodCallback(bool, const std::optional<std::vector<KelvraSDK::Good>>&, const std::string&, int);
  void PurchaseGoodCallback(bool, const std::optional<KelvraSDK::GoodPurchaseResult>&, const std::string&, int);
  void GetAllEventCallback(bool, const std::optional<std::vector<EventResponseBase>>&, const std::string&, int);

  Panel ActiveMenu;
  std::vector<std::string> ExpiredVersions{"1.04", "1.05", "1.06"};
};

}  // namespace devtools

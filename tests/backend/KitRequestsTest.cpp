// The request every kit operation builds (verb, address with its query, body), and what the
// real local backend makes of the ones it does not offer: its answer names the verb and path
// it received.
#include <gtest/gtest.h>

#include "backend/KitOperationsSupport.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using namespace KelvraSDK;
using backendtest::Capture;
using backendtest::Outcome;
using backendtest::Reply;
using Json = eng::Json;

// Keeps a table of kit operations with the verb, address and body each should produce, and runs it
// in two ways. One test builds the requests without sending them and compares the text. Another
// sends the rows the local server does not serve, in one bundle, and expects refusals that name
// the verb and path. A row's maker binds the reply to the Outcome it is given, so that object has
// to outlive the request. The remaining tests cover calls that end without reaching the server,
// and the addresses that can be changed while running.
struct Case {
  // Shown in the failure trace. Two rows, "delivered" and "seen", are also picked out by this text
  // further down, so renaming them means changing that check as well.
  const char* name;
  // Receives the kit at call time because the table is built apart from any request. The rows pass
  // false for sending, so the caller decides whether the request goes out. Rows whose operation
  // takes no callback leave the Outcome unused.
  std::function<std::shared_ptr<IRequest>(KelvraKit&, Outcome&)> make;
  const char* verb;
  std::string address;  // after the core server address; bare for the kinds without one
  // Compared as exact text, so the order of the fields and the difference between 5 and "5" count.
  // Rows for GET leave it empty and it is not looked at.
  std::string body;     // the JSON body of a POST
  // Rows that leave this out count as not offered and are sent for real by the second test, which
  // expects a 501. A row must therefore be marked true once the server starts to serve it.
  bool offered = false; // served for real by the local backend (its own tests cover those)
};

// Makes a coin parameter ready to be written. SetUpdateValue takes over LocalValue, so the value
// has to be set first. CoinOf(5) goes out as Operation 0, EventId null, Value 5 and Parameter
// Coin: Replace becomes 0 and the event -1 becomes null.
std::shared_ptr<Parameter<int>> CoinOf(int value) {
  auto coin = Parameter<int>::Make(ParameterNameEnum::Coin);
  coin->LocalValue = value;
  coin->SetUpdateValue(ParameterOperationEnum::Replace, -1);
  return coin;
}

// Pins the two values that reach the request texts from outside, the device and the application
// version, and supplies the table that two of the tests walk through. Nobody is signed in here,
// which the tests for refused calls rely on.
class KitRequestsTest : public backendtest::OpsTest {
 public:
  void SetUp() override {
    OpsTest::SetUp();
    // Both are statics shared by the whole process, so the old values are kept for TearDown.
    savedDevice_ = eng::SystemInfo::deviceUniqueIdentifier;
    savedVersion_ = eng::Application::version;
    // With a fixed device the guest rows can expect "device-1" in their bodies on any machine.
    eng::SystemInfo::deviceUniqueIdentifier = "device-1";
    // Fixed for the same reason: the "make ready sourced" row expects the number 105 as its
    // platform version, without passing one itself.
    eng::Application::version = "1.05";
  }
  void TearDown() override {
    eng::SystemInfo::deviceUniqueIdentifier = savedDevice_;
    eng::Application::version = savedVersion_;
    OpsTest::TearDown();
  }

  // Builds the table anew for each call, because the file row needs the address of the server that
  // is running now. The rows are grouped by subject, and a pair of rows for one operation usually
  // shows it with and without its optional arguments.
  std::vector<Case> Cases() {
    // The address ends in a slash, so the table's paths are joined to it directly. The file row
    // captures it by value, since the returned table outlives this local.
    const std::string core = server().baseUrl();
    // Some rules run through the rows. In the login, upgrade and resend rows a name with an @ goes
    // out as Email and any other as Phone, whereas the OTP rows use Phone for both. Optional texts
    // such as sources, a phone or a token are left out when empty, but a guest's empty Nickname is
    // still sent. A GET with a query carries pageindex=0 and pagesize=10 unless the row passes its
    // own. A rename with an empty old password drops both password fields.
    return {
        // Accounts.
        {"guest", [](KelvraKit& k, Outcome& o) { return k.AnonymousLogin("", Capture<UserModel>(o), "", false); },
         "POST", "api/standalone/user/guestlogin/", R"({"GuestDeviceId":"device-1","Nickname":"","GameKey":4711})", true},
        {"guest with phone", [](KelvraKit& k, Outcome& o) { return k.AnonymousLogin("Ali", Capture<UserModel>(o), "0912", false); },
         "POST", "api/standalone/user/guestlogin/",
         R"({"GuestDeviceId":"device-1","Nickname":"Ali","GameKey":4711,"Phone":"0912"})", true},
        {"game services", [](KelvraKit& k, Outcome& o) { return k.LoginWithGoogle("a@b.co", "tok", "Ann", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/googleoauth2/",
         R"({"Browser":"browser","OAuthToken":"tok","Nickname":"Ann","Email":"a@b.co","GameKey":4711})", true},
        {"login e-mail", [](KelvraKit& k, Outcome& o) { return k.Login("a@b.co", "pw", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/Login/", R"({"Email":"a@b.co","GameKey":4711,"Password":"pw"})"},
        {"login phone", [](KelvraKit& k, Outcome& o) { return k.Login("09120000000", "pw", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/Login/", R"({"Phone":"09120000000","GameKey":4711,"Password":"pw"})"},
        {"register", [](KelvraKit& k, Outcome& o) { return k.Register("a@b.co", "pw", "Ann", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/register/", R"({"Email":"a@b.co","GameKey":4711,"Password":"pw","Nickname":"Ann"})"},
        {"verify", [](KelvraKit& k, Outcome& o) { return k.Verify("1234", "0912", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/Verify/", R"({"Phone":"0912","GameKey":4711,"ActivitionCode":"1234"})"},
        {"verify guest", [](KelvraKit& k, Outcome& o) { return k.VerifyGuest("1234", "a@b.co", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/verifyguest/", R"({"Email":"a@b.co","GameKey":4711,"ActivitionCode":"1234"})"},
        {"upgrade guest", [](KelvraKit& k, Outcome& o) { return k.UpgradeGuest("a@b.co", "pw", "", Capture<std::string>(o), false); },
         "POST", "api/standalone/user/upgradeguest/", R"({"Email":"a@b.co","Password":"pw"})"},
        {"upgrade guest named", [](KelvraKit& k, Outcome& o) { return k.UpgradeGuest("0912", "pw", "N", Capture<std::string>(o), false); },
         "POST", "api/standalone/user/upgradeguest/", R"({"Phone":"0912","Nickname":"N","Password":"pw"})"},
        {"resend register", [](KelvraKit& k, Outcome& o) { return k.ResendVerifyCodeRegister("0912", Capture<std::string>(o), false); },
         "POST", "api/standalone/user/resendregisterCode/", R"({"Phone":"0912"})"},
        {"resend upgrade", [](KelvraKit& k, Outcome& o) { return k.ResendVerifyCodeForUpgrade("a@b.co", Capture<std::string>(o), false); },
         "POST", "api/standalone/user/resendguestCode/", R"({"Email":"a@b.co"})"},
        {"reset password", [](KelvraKit& k, Outcome& o) { return k.ResetPassword("0912", Capture<std::string>(o), false); },
         "POST", "api/standalone/user/resetpassword/", R"({"Phone":"0912"})"},
        {"recover guest", [](KelvraKit& k, Outcome& o) { return k.RecoverAnonymous(Capture<std::string>(o), false); },
         "POST", "api/standalone/user/recoverguest/", R"({"GuestDeviceId":"device-1","GameKey":4711})"},
        {"rename", [](KelvraKit& k, Outcome& o) { return k.UpdateProfile("Neo", " ", " ", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/updateprofile/", R"({"Nickname":"Neo","OldPassword":" ","Password":" "})", true},
        {"rename only", [](KelvraKit& k, Outcome& o) { return k.UpdateProfile("Neo", "", "x", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/updateprofile/", R"({"Nickname":"Neo"})", true},
        {"avatar", [](KelvraKit& k, Outcome& o) { return k.UpdateAvatar("av3", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/updateavatar/", R"({"Avatar":"av3"})"},
        {"steam", [](KelvraKit& k, Outcome& o) { return k.SteamLogin("s1", "N", Capture<UserModel>(o), "", "", "", false); },
         "POST", "api/standalone/user/steamlogin/", R"({"SteamId":"s1","Nickname":"N","GameKey":"47112536"})"},
        {"steam sourced", [](KelvraKit& k, Outcome& o) { return k.SteamLogin("s1", "N", Capture<UserModel>(o), "pc", "store", "1.2", false); },
         "POST", "api/standalone/user/steamlogin/",
         R"({"SteamId":"s1","Nickname":"N","GameKey":"47112536","SourcePlatform":"pc","SourceChannel":"store","SourcePlatformVersion":"1.2"})"},
        {"idc", [](KelvraKit& k, Outcome& o) { return k.IDCGamesLogin("i1", "N", Capture<UserModel>(o), "", "store", "", false); },
         "POST", "api/standalone/user/idclogin/", R"({"IdcId":"i1","Nickname":"N","GameKey":"47112536","SourceChannel":"store"})"},
        {"make ready", [](KelvraKit& k, Outcome& o) { return k.MakeReady("0912", "pw", "K1", "", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/makeready/", R"({"Phone":"0912","Password":"pw","GameKey":"K1"})"},
        {"make ready sourced", [](KelvraKit& k, Outcome& o) { return k.MakeReady("0912", "pw", "K1", "bazaar", Capture<UserModel>(o), false); },
         "POST", "api/standalone/user/makeready/",
         R"({"Phone":"0912","Password":"pw","GameKey":"K1","SourceChannel":"bazaar","SourcePlatformVersion":105,"SourcePlatform":"android"})"},
        {"otp code", [](KelvraKit& k, Outcome& o) { return k.RequestOTPCode("a@b.co", Capture<std::string>(o), "fa", "android", "store", "7", false); },
         "POST", "api/standalone/otp/requestcode/",
         R"({"SourcePlatform":"android","SourceChannel":"store","SourcePlatformVersion":"7","LanguageId":"fa","Phone":"a@b.co"})"},
        {"otp confirm", [](KelvraKit& k, Outcome& o) { return k.ConfirmOTPCode("0912", "5555", Capture<UserModel>(o), "fa", "", "", "", false); },
         "POST", "api/standalone/otp/confrimcode/", R"({"Phone":"0912","Code":"5555","LanguageId":"fa"})"},
        {"otp central", [](KelvraKit& k, Outcome& o) { return k.OtpRequest("0912", Capture<std::string>(o), false); },
         "POST", "api/standalone/centralize/otprequest/", R"({"Phone":"0912"})"},
        // Leaderboards, clock and scores.
        {"score", [](KelvraKit& k, Outcome& o) {
           Score score("scor", "20");
           // Trace id and timestamp are set by hand so that the body can be written out in full.
           // The points were given as text and stay text in the body, while these two go out as
           // numbers.
           score.TraceId = 7;
           score.Timestamp = 1700000000;
           return k.PostScore(score, Capture<PostScroreModel>(o), false);
         },
         "POST", "api/standalone/LeaderBoard/postpoint/", R"({"Point":"20","ParameterKey":"scor","TraceId":7,"Timestamp":1700000000})", true},
        {"boards", [](KelvraKit& k, Outcome& o) { return k.GetLeaderBoards(Capture<std::vector<LeaderBoardModel>>(o), 2, 25, false); },
         "GET", "api/standalone/LeaderBoard/GetLeaderBoardsByGamekey?gamekey=4711&pageindex=2&pagesize=25", ""},
        {"board by key", [](KelvraKit& k, Outcome& o) { return k.GetLeaderBoardsBySyncKey(Capture<LeaderBoardModelsDetailed>(o), "Ldr1", 0, 10, false); },
         "GET", "api/standalone/LeaderBoard/GetByKey?Key=Ldr1&pageindex=0&pagesize=10", ""},
        {"merged boards", [](KelvraKit& k, Outcome& o) { return k.GetAllPointsOnMultipleDatabase(1, 2, 3, 4, Capture<MergedLeaderBoardItemModel>(o), 0, 10, false); },
         "GET", "api/standalone/leaderBoard/user/getallpointsonmultipledatabase?pimbraVossenLeaderBoardId=1&leagueVossenLeaderBoardId=2&halvorinLeaderBoardId=3&LeagueVossenDODLeaderBoardId=4&pageindex=0&pagesize=10", ""},
        {"board by sync key", [](KelvraKit& k, Outcome& o) { return k.getallpointsonmultipledatabasebysynckey("Ldr2", Capture<MergedLeaderBoardItemModel>(o), 1, 5, false); },
         "GET", "api/standalone/leaderBoard/user/getallpointsonmultipledatabasebysynckey?SyncKey=Ldr2&pageindex=1&pagesize=5", "", true},
        {"board points", [](KelvraKit& k, Outcome& o) { return k.GetLeaderBoardPoints(9, Capture<LeaderBoardItemUserModel>(o), 3, 20, false); },
         "GET", "api/standalone/leaderBoard/user/getallpoints?leaderBoardId=9&pageindex=3&pagesize=20", ""},
        {"club points", [](KelvraKit& k, Outcome& o) { return k.GetLeaderBoardClubPoints(9, Capture<LeaderBoardItemClubModel>(o), 0, 10, false); },
         "GET", "api/standalone/leaderBoard/club/getallpoints?leaderBoardId=9&pageindex=0&pagesize=10", ""},
        {"rank", [](KelvraKit& k, Outcome& o) { return k.GetUserRank(9, 12, Capture<LeaderBoardUserRank>(o), false); },
         "GET", "api/standalone/LeaderBoard/getCompetiterrank?leaderBoardId=9&CompetitorUserId=12&pageindex=0&pagesize=10", ""},
        {"clock", [](KelvraKit& k, Outcome& o) { return k.GetTimeByLocalServer(Capture<ServerDateTime>(o), false); },
         "GET", "api/infrastructure/currentdate", "", true},
        // Cloud record and parameters.
        {"cloud get", [](KelvraKit& k, Outcome& o) { return k.FetchCloudModel(Capture<PlayerData>(o), false); },
         "GET", "api/standalone/storage/get/", "", true},
        {"parameters", [](KelvraKit& k, Outcome& o) { return k.GetParameters(Capture<KelvraKit::ParameterReplies>(o), "", false, true, false, {"GameVersion", "DeviceId"}); },
         "GET", "api/standalone/storage/getparameters?eventId=null&parameters=GameVersion,DeviceId&pageindex=0&pagesize=10", "", true},
        {"parameters of event", [](KelvraKit& k, Outcome& o) { return k.GetParameters(Capture<KelvraKit::ParameterReplies>(o), "3", false, true, false, {"Coin"}); },
         "GET", "api/standalone/storage/getparameters?eventId=3&parameters=Coin&pageindex=0&pagesize=10", "", true},
        {"parameters write", [](KelvraKit& k, Outcome& o) { return k.PostParameters(Capture<KelvraKit::ParameterReplies>(o), {CoinOf(5)}, false); },
         "POST", "api/standalone/storage/setparameters/", R"({"request":[{"Operation":0,"EventId":null,"Value":5,"Parameter":"Coin"}]})", true},
        {"parameters of user", [](KelvraKit& k, Outcome& o) { return k.GetUserParameterById(12, Capture<KelvraKit::ParameterReplies>(o), "", false, true, false, {"Coin"}); },
         "GET", "api/standalone/storage/getparametersbyuserid?userId=12&eventId=null&parameters=Coin&pageindex=0&pagesize=10", ""},
        {"competitor", [](KelvraKit& k, Outcome& o) { return k.GetUserDataById(12, Capture<KelvraKit::ParameterReplies>(o), false); },
         "GET", "api/standalone/storage/getcompetitor?CompetitorUserId=12&pageindex=0&pagesize=10", ""},
        // Settings, counters, goods.
        {"settings", [](KelvraKit& k, Outcome& o) {
           // Three sets are made and the middle one is left empty. It must still appear as {}
           // between the others, so that the position of each set in the list is kept.
           std::vector<ParameterSet> sets(3);
           sets[0].Add("a", 1);
           sets[2].Add("b", "x");
           // Together with the two lines above this checks that a number, a text and a boolean
           // keep their JSON types and are not all turned into text.
           sets[2].Add("c", true);
           return k.GetSettings<Json>(sets, Capture<Json>(o), false);
         },
         "POST", "api/standalone/settings/get/", R"([{"a":1},{},{"b":"x","c":true}])"},
        {"source value", [](KelvraKit& k, Outcome& o) { return k.GetSourceValue("coin", Capture<std::int64_t>(o), false); },
         "GET", "api/standalone/source/getmyvalue/coin/", ""},
        {"source increment", [](KelvraKit& k, Outcome& o) { return k.SourceIncrement("coin", 5, "race", Capture<std::string>(o), false); },
         "POST", "api/standalone/source/setmyvalue/coin/", R"({"ValueIncrement":5,"ChangeLog":"race"})"},
        {"source replace", [](KelvraKit& k, Outcome& o) { return k.SourceReplace("coin", 9000000000, "fix", Capture<std::string>(o), false); },
         "POST", "api/standalone/source/setmyvalue/coin/", R"({"ValueReplacement":9000000000,"ChangeLog":"fix"})"},
        {"goods", [](KelvraKit& k, Outcome& o) { return k.GetAllGood(Capture<std::vector<Good>>(o), false); },
         "GET", "api/standalone/good/get/", ""},
        {"purchase", [](KelvraKit& k, Outcome& o) { return k.PurchaseGood("g1", Capture<GoodPurchaseResult>(o), false); },
         "POST", "api/standalone/good/purchase/", R"({"GoodKey":"g1"})"},
        {"purchase token", [](KelvraKit& k, Outcome& o) { return k.PurchaseGood("g1", Capture<GoodPurchaseResult>(o), false, "sku"); },
         "POST", "api/standalone/good/purchase/", R"({"GoodKey":"g1","SKUToken":"sku"})"},
        {"pre-order", [](KelvraKit& k, Outcome& o) { return k.PreOrder("g1", Capture<GoodPreOrderResult>(o), false); },
         "POST", "api/standalone/good/preorder/", R"({"GoodKey":"g1"})"},
        {"buy bare", [](KelvraKit& k, Outcome& o) { return k.BuyGood("g1", true, Capture<GoodBuyResult>(o), {}, "", -1, false); },
         "POST", "api/standalone/good/buy/", R"({"GoodKey":"g1","DiscountAllow":"true"})"},
        {"buy full", [](KelvraKit& k, Outcome& o) { return k.BuyGood("g1", false, Capture<GoodBuyResult>(o), {CoinOf(2)}, "sku", 3, false); },
         "POST", "api/standalone/good/buy/",
         R"({"GoodKey":"g1","DiscountAllow":"false","MyClubId":3,"SKUToken":"sku","StorageParameters":[{"Operation":0,"EventId":null,"Value":2,"Parameter":"Coin"}]})"},
        {"in-app log", [](KelvraKit& k, Outcome& o) { return k.SendInAppLog("u", "i", 100, 2, "o", "p", Capture<std::string>(o), false); },
         "POST", "api/standalone/cafebazar/createlog/",
         R"({"D_userID":"u","D_itemID":"i","D_price":100,"D_currency":2,"D_orderId":"o","D_purchaseToken":"p"})"},
        // Friends and invitations.
        {"friends", [](KelvraKit& k, Outcome& o) { return k.GetFriendList(2, Capture<std::vector<FriendModel>>(o), false); },
         "GET", "api/standalone/friend/getall?state=1&pageindex=2&pagesize=10", ""},
        {"sent requests", [](KelvraKit& k, Outcome& o) { return k.GetSentRequest(0, Capture<std::vector<FriendModel>>(o), false); },
         "GET", "api/standalone/friend/getall?state=3&YouRequested=True&pageindex=0&pagesize=10", ""},
        {"received requests", [](KelvraKit& k, Outcome& o) { return k.GetRecievedRequest(0, Capture<std::vector<FriendModel>>(o), false); },
         "GET", "api/standalone/friend/getall?state=3&YouRequested=False&pageindex=0&pagesize=10", ""},
        {"blocked", [](KelvraKit& k, Outcome& o) { return k.GetBlockUsers(1, Capture<std::vector<FriendModel>>(o), false); },
         "GET", "api/standalone/friend/getall?state=4&pageindex=1&pagesize=10", ""},
        {"search", [](KelvraKit& k, Outcome& o) { return k.SearchUser("ali", 0, Capture<std::vector<FriendModel>>(o), false); },
         "GET", "api/standalone/friend/getall?search=ali&pageindex=0&pagesize=10", ""},
        {"accept", [](KelvraKit& k, Outcome& o) { return k.AnswerFriendRequest(12, true, Capture<std::string>(o), false); },
         "POST", "api/standalone/friend/ChangeState/", R"({"SubUserId":12,"State":1})"},
        {"refuse", [](KelvraKit& k, Outcome& o) { return k.AnswerFriendRequest(12, false, Capture<std::string>(o), false); },
         "POST", "api/standalone/friend/ChangeState/", R"({"SubUserId":12,"State":2})"},
        {"block", [](KelvraKit& k, Outcome& o) { return k.BlockUser(12, Capture<std::string>(o), false); },
         "POST", "api/standalone/friend/ChangeState/", R"({"SubUserId":12,"State":4})"},
        {"unfriend", [](KelvraKit& k, Outcome& o) { return k.Unfriend(12, Capture<std::string>(o), false); },
         "POST", "api/standalone/friend/ChangeState/", R"({"SubUserId":12,"State":2})"},
        {"invite info", [](KelvraKit& k, Outcome& o) { return k.GetInviteInfo<Json>(Capture<Json>(o), false); },
         "GET", "api/standalone/gamification/get/", ""},
        {"invite code", [](KelvraKit& k, Outcome& o) { return k.SetMyInviteCode("abc", Capture<std::string>(o), false); },
         "POST", "api/standalone/gamification/setinvitedcode/", R"({"code":"abc"})"},
        {"invited count", [](KelvraKit& k, Outcome& o) { return k.Getinvitedusercount(Capture<std::string>(o), false); },
         "POST", "api/standalone/campaign/getinvitedusercount/", "{}"},
        // Push messages.
        {"push token", [](KelvraKit& k, Outcome&) { return k.UpdateFcmToken("t", false); },
         "POST", "api/standalone/pushnotification/UpdateUserFcmId/", R"({"FcmId":"t"})", true},
        {"delivered", [](KelvraKit& k, Outcome&) { return k.SendDeliverReport(5, false); },
         "POST", "api/standalone/pushnotification/ChangeState/", R"({"NotificationId":5,"State":1})"},
        {"seen", [](KelvraKit& k, Outcome&) { return k.SendSeenReport(5, false); },
         "POST", "api/standalone/pushnotification/ChangeState/", R"({"NotificationId":5,"State":2})"},
        {"messages", [](KelvraKit& k, Outcome& o) { return k.GetPushNotification(40, Capture<NotificationGetModel>(o), false); },
         "GET", "api/standalone/pushnotification/get?fromNotificationId=40&pageindex=0&pagesize=10", ""},
        {"send message", [](KelvraKit& k, Outcome& o) {
           FCMModel<Json> fcm;
           // The values are given in the order id, body, title, and leave as NotificationId, Body
           // and Title in that same order.
           fcm.notification = NotificationModel{0, "b", "t"};
           // The caller's own data travels as it is, beside the notification. Both sit inside
           // FcmModel, while the receiver's id stays outside it.
           fcm.data = Json{{"k", 1}};
           return k.SendNotification(12, fcm, Capture<NotificationModel>(o), false);
         },
         "POST", "api/standalone/pushnotification/Send/",
         R"({"ReciverUserId":12,"FcmModel":{"notification":{"NotificationId":0,"Body":"b","Title":"t"},"data":{"k":1}}})"},
        // Events and matches.
        {"event", [](KelvraKit& k, Outcome& o) { return k.GetEvent<Json>(7, Capture<Json>(o), true, false); },
         "GET", "api/standalone/event/get/7?force=True&pageindex=0&pagesize=10", ""},
        {"events", [](KelvraKit& k, Outcome& o) { return k.GetAllEvent<Json>(0, 10, Capture<std::vector<Json>>(o), false, false); },
         "GET", "api/standalone/event/get?pageindex=0&pagesize=10&force=False", ""},
        {"join event", [](KelvraKit& k, Outcome& o) { return k.JoinToEvent(3, Capture<GoodPurchaseResult>(o), false); },
         "POST", "api/standalone/event/join/", R"({"MyClubId":3})"},
        {"take part", [](KelvraKit& k, Outcome& o) { return k.MatchTakePart(8, Capture<std::string>(o), false); },
         "POST", "api/standalone/match/takepart/", R"({"id":8})"},
        // A plain file.
        {"file", [core](KelvraKit& k, Outcome& o) { return k.GetFile<std::string>(core + "InGameData.zip", Capture<std::string>(o), false); },
         "GET", "InGameData.zip", "", true},
        // The server kinds without an address.
        {"friend request", [](KelvraKit& k, Outcome& o) { return k.SendFriendRequest("ali", Capture<std::string>(o), false); },
         "POST", "friend/request/", R"({"Username":"ali"})"},
        {"friendly match", [](KelvraKit& k, Outcome& o) { return k.SendFriendlyMatchRequestSignalR(12, Json{{"m", 1}}, Capture<std::string>(o), false); },
         "POST", "friend/send/", R"({"FriendId":12,"Model":{"m":1}})"},
        {"prediction sign-in", [](KelvraKit& k, Outcome& o) { return k.PredictionAuthenticate(Capture<std::string>(o), false); },
         "POST", "user/sync/", R"({"Provider":""})"},
        {"prediction submit", [](KelvraKit& k, Outcome& o) { return k.PredictedSubmit(1, 2, 3, 4, 5, Json::array({1}), Json{{"id", 9}}, Capture<std::string>(o), false); },
         "POST", "match/predict/",
         R"({"MatchId":1,"HomeClubId":2,"HomeClubScore":3,"AwayClubId":4,"AwayClubScore":5,"Sets":[1],"ClubMemberId":{"id":9}})"},
        {"my predictions", [](KelvraKit& k, Outcome& o) { return k.GetMinePredictions<Json>(3, 11, Capture<std::vector<Json>>(o), false); },
         "GET", "prediction/get?eventid=11&pagesize=70&orderby=id&order=dsc&pageindex=0", ""},
        {"prediction events", [](KelvraKit& k, Outcome& o) { return k.GetAllEventPrediction<Json>(3, Capture<std::vector<Json>>(o), false); },
         "GET", "event/get/", ""},
        {"prediction matches", [](KelvraKit& k, Outcome& o) { return k.GetAllMatchPrediction<Json>(3, 11, Capture<std::vector<Json>>(o), false); },
         "GET", "match/get?eventid=11&order=asc&pagesize=70&orderby=predictiondeadline&pageindex=0", ""},
        {"most predicted", [](KelvraKit& k, Outcome& o) { return k.MostPredicted<Json>(5, Capture<std::vector<Json>>(o), false); },
         "GET", "prediction/mostpredicted?matchid=5&pageindex=0&pagesize=10", ""},
        {"predicted count", [](KelvraKit& k, Outcome& o) { return k.PredictedCount<Json>(3, 11, Capture<Json>(o), false); },
         "GET", "prediction/predictedcount?eventid=11&pageindex=0&pagesize=10", ""},
        {"prediction board", [](KelvraKit& k, Outcome& o) { return k.PredictionLeaderboard<Json>(2, 20, 11, Capture<Json>(o), false); },
         "GET", "prediction/getleaderboard?eventid=11&pageindex=2&pagesize=20", ""},
    };
  }

  // Tells the rows of the server kinds without an address from the rest. A path that does not
  // begin with "api/" is bare, such as "friend/request/" or "match/predict/". The data file is the
  // one exception: it has no "api/" either, but its row builds a full address from the core
  // server. A new row for another plain file would need the same exception.
  static bool Bare(const Case& c) { return c.address.find("api/") != 0 && c.address != "InGameData.zip"; }

 private:
  std::string savedDevice_, savedVersion_;
};

// Nothing is sent here. Each request is built and then read, so a wrong verb, address or body
// shows without any server answer in between. All rows are used, including those the server does
// serve.
TEST_F(KitRequestsTest, EachOperationBuildsItsRequest) {
  const std::string core = server().baseUrl();
  // The table is kept in a local for the whole loop, as the loop variable only refers into it.
  const auto cases = Cases();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the request, so it is destroyed after it: the callback inside the request
    // holds a reference to it.
    Outcome outcome;
    auto request = c.make(kit(), outcome);
    // A missing request ends the whole test, because the lines below read through the pointer. The
    // trace tells which row it was.
    ASSERT_TRUE(request);
    EXPECT_FALSE(outcome.called);  // not sent
    // The verb is compared by content. A plain comparison of the two pointers would only look at
    // their addresses.
    EXPECT_STREQ(IRequest::VerbText(request->httpVerb), c.verb);
    // The "guest" row must give the server address followed by api/standalone/user/guestlogin/,
    // while "friend request" must give just friend/request/, with nothing in front.
    EXPECT_EQ(request->url, Bare(c) ? c.address : core + c.address);
    // Only a POST has a body; the arguments of a GET are already part of the address compared
    // above. The JSON is made here from the stored parameters, the request not having been sent.
    if (request->httpVerb == Verb::POST) {
      EXPECT_EQ(eng::DumpJson(request->BuildJson(request->parameters)), c.body);
    }
    // The kinds without an address carry no header at all, so no token can leave with them.
    EXPECT_EQ(request->headers.empty(), Bare(c));
    if (Bare(c)) {
      // A bare row must also hold no inner request object, so there is nothing that could be sent.
      EXPECT_FALSE(request->request);
    }
  }
}

// Sends the rows that are neither offered nor bare and checks the server's refusal for each. The
// refusal repeats the verb and path as received, which shows that the address arrived as the kit
// built it.
TEST_F(KitRequestsTest, TheServerReceivesEachPathAndNamesTheOnesItDoesNotOffer) {
  const auto cases = Cases();
  // Sized in full before any request is made. The callbacks keep references to the elements, and a
  // vector that grew later would move them. Skipped rows leave their element untouched, so one
  // index serves both lists.
  std::vector<Outcome> outcomes(cases.size());
  // One bundle carries all these requests, so there is a single moment at which every answer is
  // in.
  auto bundle = RequestBundleClass::Make();
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (!cases[i].offered && !Bare(cases[i])) bundle->Put(cases[i].make(kit(), outcomes[i]));
  bool done = false;
  // The success flag is ignored, since refusals are what this test wants. The callback only marks
  // the end of the bundle.
  bundle->Callback = [&](bool, RequestBundleClass&) { done = true; };
  ServerAccess::SendBatchRequest(bundle);
  // A hard stop, because the outcomes below mean nothing while the bundle is still under way. The
  // wait gets its own limit of 8, as the whole set of requests has to be answered within it.
  ASSERT_TRUE(WaitFor([&] { return done; }, 8));

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // This must skip the same rows as the loop that filled the bundle, or it would judge an
    // outcome that was never meant to be filled.
    if (c.offered || Bare(c)) continue;
    SCOPED_TRACE(c.name);
    // Turns the address into the form the server uses in its message, in three steps.
    // "api/standalone/friend/getall?state=1&pageindex=2&pagesize=10" becomes "friend/getall", and
    // "api/standalone/user/Login/" becomes "user/Login". Cutting by length works because every row
    // that gets here begins with that prefix; the clock, which does not, is offered and already
    // skipped.
    std::string path = c.address.substr(std::string("api/standalone/").size());
    // Without a question mark find gives npos, and substr then keeps the whole path.
    path = path.substr(0, path.find('?'));
    if (path.back() == '/') path.pop_back();
    // For the "login e-mail" row this is "Operation not offered: POST user/Login". Upper and lower
    // case stay as they are in the address.
    const std::string expected = std::string("Operation not offered: ") + c.verb + " " + path;
    // These two operations take no callback, so their outcomes stay empty and the server's log is
    // the only witness. The push token has no callback either, but it is offered and does not come
    // this far.
    if (std::string(c.name) == "delivered" || std::string(c.name) == "seen") {
      // The log names the full path without the slash at the end, hence the prefix that was cut
      // off above is put back.
      EXPECT_TRUE(ServerSaw("POST /api/standalone/" + path + " -> 501"));
      continue;
    }
    // The refusal has to come through the ordinary callback, with the server's own code and text
    // and not a general failure.
    EXPECT_TRUE(outcomes[i].called);
    EXPECT_FALSE(outcomes[i].status);
    EXPECT_EQ(outcomes[i].code, 501);
    EXPECT_EQ(outcomes[i].message, expected);
  }
}

// Operations of the server kinds without an address, called as a game would call them, must report
// a failure to their callback and leave the server alone.
TEST_F(KitRequestsTest, KindsWithoutAnAddressFailAtTheHttpLevelWithoutTraffic) {
  Outcome friendRequest, prediction;
  // Here the argument that holds back sending is left out, so the operation tries to send. With no
  // address it has no request to hand back and returns null.
  EXPECT_EQ(kit().SendFriendRequest("ali", Capture<std::string>(friendRequest)), nullptr);
  EXPECT_EQ(kit().GetMinePredictions<eng::Json>(0, 1, Capture<std::vector<eng::Json>>(prediction)), nullptr);
  // The failure is not read straight after the calls but waited for. Both callbacks have to arrive
  // before the fields are checked.
  ASSERT_TRUE(WaitFor([&] { return friendRequest.called && prediction.called; }));
  for (const auto* o : {&friendRequest, &prediction}) {
    EXPECT_FALSE(o->status);
    // The same text and code for both, so a caller meets an operation without an address as an
    // ordinary connection failure.
    EXPECT_EQ(o->message, "http error");
    EXPECT_EQ(o->code, -1);
  }
  // The geo-IP lookup has no address until one is set: it fails the same way.
  Outcome ip;
  kit().GetIP(Capture<IpClass>(ip));
  ASSERT_TRUE(WaitFor([&] { return ip.called; }));
  EXPECT_EQ(ip.message, "http error");
  // Checked last, after every callback has come. No test step here signs in, so any line in the
  // log would come from one of these calls.
  EXPECT_TRUE(serverLog().empty());
}

// These calls lack something they need and end inside the kit. The fixture starts signed out and
// without a saved cloud record, and both conditions are part of the test.
TEST_F(KitRequestsTest, OperationsThatRefuseBeforeSending) {
  Outcome profile, rename, cloud;
  EXPECT_EQ(kit().FetchProfileData(Capture<UserModel>(profile)), nullptr);
  // Name and both passwords are empty, so there is nothing to update.
  EXPECT_EQ(kit().UpdateProfile("", "", "", Capture<UserModel>(rename)), nullptr);
  EXPECT_EQ(kit().PostLocalCloudModel(Capture<std::string>(cloud)), nullptr);
  // Read without waiting, because these refusals run the callback before the call returns. The 401
  // is set by the kit itself, matching the code the server gives for a bad token.
  EXPECT_TRUE(profile.called && !profile.status && profile.message == "not authenticated" && profile.code == 401);
  EXPECT_TRUE(rename.called && !rename.status && rename.code == -1);
  EXPECT_TRUE(cloud.called && !cloud.status && cloud.message == "Save cloud before" && cloud.code == -1);
  // A recovered guest token that is blank stores nothing usable and ends the same way.
  Outcome recovered;
  // Once the blanks are trimmed no token is left, so the profile fetch that follows refuses just
  // as the first call in this test did, again before returning.
  kit().RecoverGuest("  \t ", Capture<UserModel>(recovered));
  EXPECT_EQ(recovered.message, "not authenticated");
  // The score-sync entries only file their callbacks.
  kit().TrySyncingLocalScoresWithRemoteService([](bool, const std::string&, const std::string&, int) {});
  kit().internalPostScore("x", "1", nullptr);
  // Two calls, one entry: the second was given no callback. The size is asserted before begin() is
  // read, since an empty container has no first element.
  ASSERT_EQ(kit().CallbacksDictionary.size(), 1u);
  const std::string key = kit().CallbacksDictionary.begin()->first;
  EXPECT_EQ(key.size(), 10u);
  // The key is random, so only its length and its letters can be checked. No character outside
  // this list may be found; the list contains one capital, Z.
  EXPECT_EQ(key.find_first_not_of("qwertyuiopasdfghjklZxcvbnm1234567890"), std::string::npos);
  // Some frames pass first, so that a request merely put off until later would have had time to
  // show in the log.
  Frames(30);
  EXPECT_TRUE(serverLog().empty());
}

// The lookup service answers with the bare object, without the envelope of status, message and
// data that the kit's own server uses. The test feeds such a body from the small fake server and
// expects the fields to be read straight from it.
TEST_F(KitRequestsTest, TheGeoIpLookupReadsTheBodyItself) {
  backendtest::FakeHttpServer lookup;
  // The keys "as" and "country" must reach the fields As and country. The "status" in this body
  // belongs to the lookup service's own answer.
  lookup.reply = R"({"status":"success","country":"Iran","lat":35.7,"as":"AS12880"})";
  // The address is a static of the kit and would otherwise carry over into other tests.
  const std::string saved = KelvraKit::GeoIpServiceAddress;
  KelvraKit::GeoIpServiceAddress = lookup.baseUrl() + "json";
  // A Reply is used here instead of an Outcome because the model itself is examined, and an
  // Outcome drops it.
  Reply<IpClass> ip;
  kit().GetIP(ip.Callback(), true, true, false);  // isVirtual false is overruled
  // Put back right after the call, before anything can end the test early. This relies on GetIP
  // taking the address when it is called and not when the request goes out.
  KelvraKit::GeoIpServiceAddress = saved;
  ASSERT_TRUE(WaitFor([&] { return ip.called; }));
  ASSERT_TRUE(ip.status) << ip.message;
  EXPECT_EQ(ip.response->As, "AS12880");
  EXPECT_EQ(ip.response->country, "Iran");
  // The fake server saw the path from the configured address with nothing added to it.
  EXPECT_EQ(lookup.last().path, "/json");
}

TEST_F(KitRequestsTest, TheClockFollowsTheCoreServerSetting) {
  // The clock request must take its server from this setting at the moment it is built. Nothing
  // has to listen at this address, because the request is not sent.
  helper().TorvikULR = "http://127.0.0.1:1/";
  // The callback may be null here, as the request is only looked at and no answer will come.
  auto request = kit().GetTimeByLocalServer(nullptr, false);
  EXPECT_EQ(request->url, "http://127.0.0.1:1/api/infrastructure/currentdate");
}

}  // namespace

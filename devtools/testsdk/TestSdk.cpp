/*
 * Turns button presses into backend kit calls and the kit's replies into log lines. A typical
 * press reads its input fields, converts the numeric ones and hands the kit a member callback
 * wrapped by Logged. Fields also link the operations: a friend list reply fills the name and id
 * fields that the request, answer, block and unfriend buttons read, and a fetched cloud record
 * lands in NewData, from where the update button sends it. The kit must exist before Awake runs,
 * because Awake already queries it.
 */
#include "devtools/testsdk/TestSdk.h"

#include <charconv>
#include <stdexcept>

#include "backend/data/FullTypeName.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"

namespace devtools {

using namespace KelvraSDK;

namespace {

const char* Bool(bool value) { return value ? "True" : "False"; }
void Log(const std::string& line) { eng::Debug::Log(line); }

}  // namespace

const char* const TestSdk::kBadCloudData =
    R"({"FD":[],"TD":[],"ST":0,"SF":0,"AI":0,"LN":null,"Lvl":0,"AD":[],"CI":0,"CMU":0,"SPC":0.0,"PP":0,"TC":0,"TSW":0,"TW":0,"TM":0,"TWi":0,"WC":0,"TG":0,"LMS":0,"LTC":1502294545,"ITD":true,"ITTD":false,"FTI":36,"HS":false,"NTPR":0,"NTPS":0,"GV":"1.05","IUTD":false})";

// Publishes this screen through Manager, then reports the login state on one line. The profile is
// optional even when authenticated: without one the line ends after "True". The last line logged
// is the result of the version check.
void TestSdk::Awake() {
  Manager = this;
  if (DeletePrefs) {
    eng::PlayerPrefs::DeleteAll();
    Log("Pref deleted");
  }
  auto& kit = Kit();
  std::string line = std::string("IsAuthenticated: ") + Bool(kit.isAuthenticated());
  if (kit.isAuthenticated()) {
    if (auto user = kit.getLocalProfileData())
      line += " UserId:" + std::to_string(user->Id) + " | NickName:" + user->Nickname + " | UserName:" + user->Username;
  }
  Log(line);
  Log(Bool(UserVersionIsValid()));
}

// Looks the kit up on each call instead of keeping a pointer, so callers get the current instance.
// A missing kit ends the button with std::logic_error, and callers need no null test of their own.
KelvraKit& TestSdk::Kit() {
  auto* kit = KelvraKit::Instance();
  if (!kit) throw std::logic_error("the test screen needs the backend kit on the services object");
  return *kit;
}

// Looks for the fixed text "1.04" in the list. The default list contains it, so with that list the
// answer is false and Awake logs "False".
bool TestSdk::UserVersionIsValid() const {
  for (const auto& version : ExpiredVersions)
    if (version == "1.04") return false;
  return true;
}

// Hiding comes before showing so that choosing the panel already on screen leaves it visible; the
// other order would switch it off. An unset panel hides the old one and leaves nothing active.
void TestSdk::MakeItActive(const Panel& panel) {
  if (ActiveMenu) ActiveMenu->SetActive(false);
  ActiveMenu = panel;
  if (ActiveMenu) ActiveMenu->SetActive(true);
}

void TestSdk::Side_StartMenuScene() { eng::SceneManager::LoadScene("Start"); }

std::string TestSdk::Text(const Field& field) { return field ? field->text() : std::string(); }

void TestSdk::SetText(const Field& field, const std::string& text) {
  if (field) field->setText(text);
}

// The whole text has to be consumed: "+5" gives 5 and "-3" gives -3, while "12a" stops early, " 7"
// fails on the space and "3000000000" overflows, so those three throw. The plus sign is skipped by
// hand because from_chars does not accept one.
int TestSdk::Integer(const Field& field, const char* name) {
  const std::string text = Text(field);
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (!text.empty() && *begin == '+') ++begin;  // a leading plus sign is a decimal integer too
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (text.empty() || error != std::errc() || stop != end)
    throw std::invalid_argument(std::string(name) + ": \"" + text + "\" is not a whole number");
  return value;
}

// T is deduced from the callback's answer parameter, so naming a member function also fixes the
// reply type the kit operation must deliver. The wrapper passes all four reply values on
// unchanged.
template <class T>
KelvraGenericCallback<T> TestSdk::Logged(void (TestSdk::*callback)(bool, const std::optional<T>&, const std::string&,
                                                                    int)) {
  eng::Ref<TestSdk> self(this);
  return [self, callback](bool status, const std::optional<T>& answer, const std::string& message, int code) {
    // The answer may come after the screen has gone.
    if (self) (self.get()->*callback)(status, answer, message, code);
  };
}

// ---- buttons ----

void TestSdk::Sub_GuestLogin() {
  Kit().AnonymousLogin(Text(GuestNickName), Logged(&TestSdk::LoginCallback), "");
}
void TestSdk::Sub_GuestUpgrade() {
  Kit().UpgradeGuest(Text(GuestUpgradeEmailOrPhone), Text(GuestUpgradePass), Text(GuestUpgradeNickName),
                     Logged(&TestSdk::TextCallback));
}
// Takes the address from the same field as Sub_GuestUpgrade and the resend button, so that field
// must keep its text between the steps. The code comes before the address; both are strings, so
// the compiler would not notice a swap.
void TestSdk::Sub_GuestVerify() {
  Kit().VerifyGuest(Text(GuestUpgradeVerifyCode), Text(GuestUpgradeEmailOrPhone), Logged(&TestSdk::LoginCallback));
}
void TestSdk::Sub_ReSendVerifyGuestUpgrade() {
  Kit().ResendVerifyCodeForUpgrade(Text(GuestUpgradeEmailOrPhone), Logged(&TestSdk::TextCallback));
}
void TestSdk::Sub_ReSendVerifyRegister() {
  Kit().ResendVerifyCodeRegister(Text(EmailOrPhone), Logged(&TestSdk::TextCallback));
}
void TestSdk::Sub_Register() {
  Kit().Register(Text(EmailOrPhone), Text(Pass), Text(UserName), Logged(&TestSdk::RegisterCallback));
}
// Second step after Sub_Register, sharing its EmailOrPhone field. The reply carries a user record,
// hence LoginCallback and not TextCallback.
void TestSdk::Sub_Verify() {
  Kit().Verify(Text(VerifyCode), Text(EmailOrPhone), Logged(&TestSdk::LoginCallback));
}
void TestSdk::Sub_Login() { Kit().Login(Text(LoginEmail), Text(LoginPass), Logged(&TestSdk::LoginCallback)); }
void TestSdk::Sub_ForgotPass() { Kit().ResetPassword(Text(ForgotEmailOrPhone), Logged(&TestSdk::TextCallback)); }

// Parses the text of NewData before touching the kit, so malformed JSON throws with the parser's
// explanation and nothing is saved or posted.
void TestSdk::Sub_UpdateOnlineCloudData() {
  std::string problem;
  auto record = JsonMapper::ReadText<PlayerData>(Text(NewData), &problem);
  if (!record) throw std::invalid_argument("NewData: not a cloud record: " + problem);
  Kit().SaveAndPostLocalDataWithRemote(*record, Logged(&TestSdk::TextCallback));
}

void TestSdk::Sub_UpdateOnlineBadCloudData() {
  auto record = JsonMapper::ReadText<PlayerData>(kBadCloudData);
  // Logs the parsed record written back to JSON, not the source text, so the line shows what
  // PlayerData took from it and what is handed to the kit.
  Log(std::string("New bad data: ") + eng::DumpJson(JsonMapper::Write(*record)));
  Kit().SaveAndPostLocalDataWithRemote(*record, Logged(&TestSdk::TextCallback));
}

void TestSdk::Sub_GetOnlineCloudData() { Kit().FetchCloudModel(Logged(&TestSdk::GetOnlineCloudDataCallback)); }
void TestSdk::Sub_GetLeaderboard() { Kit().GetLeaderBoards(Logged(&TestSdk::GetLeaderboardCallback), 0, 50); }

// Answers from local data without a callback. An authenticated user without a local profile
// produces no log line.
void TestSdk::Sub_GetLocalProfileData() {
  auto& kit = Kit();
  if (!kit.isAuthenticated()) {
    Log("Not authenticated");
    return;
  }
  if (auto user = kit.getLocalProfileData()) Log(std::to_string(user->Id));
}

// Reports only absence: when a local record exists, nothing is logged.
void TestSdk::Sub_GetLocalCloudData() {
  if (!Kit().getLocalCloudModel<PlayerData>()) Log("Not cloudData exist");
}

void TestSdk::Sub_UpdateProfile() {
  Kit().UpdateProfile(Text(NewNickName), Text(OldPassword), Text(NewPassword), Logged(&TestSdk::UpdateProfileCallback));
}
// Takes no callback, so this button writes no line of its own to the log.
void TestSdk::Sub_LogOut() { Kit().LogOut(); }
// This and the next four buttons share GetFriendListCallback, so any of them can replace the
// contents of the friend name and id fields.
void TestSdk::Sub_GetFriendList() { Kit().GetFriendList(0, Logged(&TestSdk::GetFriendListCallback)); }
void TestSdk::Sub_GetMyFriendRequest() { Kit().GetSentRequest(0, Logged(&TestSdk::GetFriendListCallback)); }
void TestSdk::Sub_GetFriendRequest() { Kit().GetRecievedRequest(0, Logged(&TestSdk::GetFriendListCallback)); }
void TestSdk::Sub_GetBlockList() { Kit().GetBlockUsers(0, Logged(&TestSdk::GetFriendListCallback)); }
void TestSdk::Sub_FindFriend() {
  Kit().SearchUser(Text(FindFriendQuery), 0, Logged(&TestSdk::GetFriendListCallback));
}
void TestSdk::Sub_SendFriendRequest() {
  Kit().SendFriendRequest(Text(FriendReqUserName), Logged(&TestSdk::TextCallbackMessageFirst));
}
void TestSdk::Sub_AnswerFriendRequest() {
  const int id = Integer(AnswerFriendReqUserId, "AnswerFriendReqUserId");
  // A toggle missing from the scene counts as off, which declines the request.
  const bool accept = AnswerFriendReqState && AnswerFriendReqState->value();
  Kit().AnswerFriendRequest(id, accept, Logged(&TestSdk::TextCallbackMessageFirst));
}
void TestSdk::Sub_BlockUser() {
  Kit().BlockUser(Integer(BlockUserId, "BlockUserId"), Logged(&TestSdk::TextCallbackMessageFirst));
}
void TestSdk::Sub_UnfriendUser() {
  Kit().Unfriend(Integer(FriendUserId, "FriendUserId"), Logged(&TestSdk::TextCallbackMessageFirst));
}

// The receiver is converted first, so a bad id throws before the message is built. The same title
// and body go into both the notification and the data part.
void TestSdk::Sub_SendPush() {
  const int receiver = Integer(PushReciverUserId, "PushReciverUserId");
  NotificationModel note;
  note.Title = "Test message";
  note.Body = "A push message sent from the backend test screen.";
  FCMModel<NotificationModel> fcm;
  fcm.notification = note;
  fcm.data = note;
  Kit().SendNotification(receiver, fcm, Logged(&TestSdk::SendNotificationCallback));
}

void TestSdk::Sub_GetSourceValue() { Kit().GetSourceValue(Text(SourceKey), Logged(&TestSdk::GetSourceValueCallback)); }
void TestSdk::Sub_SourceIncrement() {
  // The kit's amount is 64-bit, but Integer limits what can be typed to the 32-bit range:
  // 2147483647 passes and 2147483648 throws.
  const std::int64_t amount = Integer(SourceValue, "SourceValue");
  Kit().SourceIncrement(Text(SourceKey), amount, Text(SourceLog), Logged(&TestSdk::TextCallbackMessageFirst));
}
void TestSdk::Sub_SourceReplace() {
  const std::int64_t value = Integer(SourceValue, "SourceValue");
  Kit().SourceReplace(Text(SourceKey), value, Text(SourceLog), Logged(&TestSdk::TextCallbackMessageFirst));
}
void TestSdk::Sub_GetAllGood() { Kit().GetAllGood(Logged(&TestSdk::GetAllGoodCallback)); }
void TestSdk::Sub_PurchaseGood() { Kit().PurchaseGood(Text(GoodKey), Logged(&TestSdk::PurchaseGoodCallback)); }

// The numbers are converted in separate statements because the order in which function arguments
// are evaluated is not fixed. If both are bad, the error therefore names PurPriceCur.
void TestSdk::Sub_SendInAppLog() {
  const int price = Integer(PurPriceCur, "PurPriceCur");
  const int currency = Integer(PurCurrency, "PurCurrency");
  Kit().SendInAppLog(Text(PurUserId), Text(PurItemId), price, currency, Text(PurOrderId), Text(PurToken),
                     Logged(&TestSdk::TextCallbackMessageFirst));
}

void TestSdk::Sub_RecoverAnnonymous() { Kit().RecoverAnonymous(Logged(&TestSdk::TextCallback)); }

void TestSdk::Sub_GetDataById() {
  const int id = Integer(GetDataId, "GetDataId");
  // The kit does not offer another player's cloud record: it answers at once with a failure.
  eng::Ref<TestSdk> self(this);
  // Logged does not fit here: the reply holds a CloudDataModel, while the callback expects a
  // PlayerData. The lambda does the conversion and keeps the same check for a vanished screen. A
  // reply without an answer passes on an empty record, which puts "null" into NewData.
  Kit().GetUserDataById(id, [self](bool status, const std::optional<CloudDataModel>& answer,
                                   const std::string& message, int code) {
    if (!self) return;
    std::optional<PlayerData> record;
    if (answer) record = answer->GetAsObject<PlayerData>();
    self.get()->GetOnlineCloudDataCallback(status, record, message, code);
  });
}

void TestSdk::Sub_Getinvitedusercount() { Kit().Getinvitedusercount(Logged(&TestSdk::TextCallback)); }
void TestSdk::Sub_GetAllEvents() {
  Kit().GetAllEvent<EventResponseBase>(0, 10, Logged(&TestSdk::GetAllEventCallback), true);
}
void TestSdk::Sub_MatchTakePart() {
  Kit().MatchTakePart(Integer(EventMatchTakePartId, "EventMatchTakePartId"), Logged(&TestSdk::TextCallback));
}

// Each press draws a new four-digit score, sent as text, so repeated posts usually differ.
void TestSdk::TestPostScore() {
  Score score("scor", std::to_string(eng::Random::Range(1000, 9999)));
  Kit().PostScore(score, Logged(&TestSdk::PostScoreCallback));
}

// ---- answers ----

void TestSdk::RegisterCallback(bool status, const std::optional<UserModel>& user, const std::string& message, int) {
  Log(Bool(status));
  if (user) {
    Log(std::to_string(user->Id));
    Log(user->Nickname);
  }
  Log(message);
}

void TestSdk::LoginCallback(bool status, const std::optional<UserModel>& user, const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  if (user) {
    Log(user->Nickname);
    Log(user->Username);
    Log(std::to_string(user->Id));
  }
}

void TestSdk::UpdateProfileCallback(bool status, const std::optional<UserModel>& user, const std::string& message,
                                    int) {
  Log(Bool(status));
  Log(message);
  if (user) Log(user->Username);
}

void TestSdk::TextCallback(bool status, const std::optional<std::string>& answer, const std::string& message, int) {
  Log(Bool(status));
  if (answer) Log(*answer);
  Log(message);
}

// Same lines as TextCallback with the last two swapped: status, message, answer. A reply without
// an answer gives two lines in either callback.
void TestSdk::TextCallbackMessageFirst(bool status, const std::optional<std::string>& answer,
                                       const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  if (answer) Log(*answer);
}

// Copies the JSON into NewData as well as the log, so a record can be fetched, edited and sent
// back with Sub_UpdateOnlineCloudData. A failed fetch also overwrites the field, with "null", and
// any unsent edit is lost.
void TestSdk::GetOnlineCloudDataCallback(bool status, const std::optional<PlayerData>& record,
                                         const std::string& message, int) {
  Log(Bool(status));
  const std::string json = record ? eng::DumpJson(JsonMapper::Write(*record)) : "null";
  Log(json);
  SetText(NewData, json);
  Log(message);
}

void TestSdk::GetLeaderboardCallback(bool status, const std::optional<std::vector<LeaderBoardModel>>& boards,
                                     const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  // No list ends the output after status and message; an empty list looks the same in the log.
  if (!boards) return;
  for (const auto& board : *boards)
    Log(std::to_string(board.Id) + " | " + board.Title + " | " + board.Description);
}

void TestSdk::PostScoreCallback(bool status, const std::optional<PostScroreModel>& answer, const std::string& message,
                                int) {
  Log(Bool(status));
  Log(message);
  if (answer) Log(std::to_string(answer->MyPoint));
}

// Logs one line per user, then prepares the follow-up buttons from the last row: after rows with
// ids 7 and 9, the unfriend, block and answer fields all hold "9". A missing or empty list leaves
// the fields as they were, so they may still name a user from an earlier list.
void TestSdk::GetFriendListCallback(bool status, const std::optional<std::vector<FriendModel>>& users,
                                    const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  if (!users) return;
  for (const auto& u : *users)
    Log("Id:" + std::to_string(u.Id) + " - UserName:" + u.Username + " - NickName:" + u.Nickname +
        " - FriendState:" + std::to_string(u.FreindState) + " - YouReqed:" + Bool(u.YouRequested));
  if (users->empty()) return;
  const auto& last = users->back();
  SetText(FriendReqUserName, last.Username);
  SetText(FriendUserId, std::to_string(last.Id));
  SetText(BlockUserId, std::to_string(last.Id));
  SetText(AnswerFriendReqUserId, std::to_string(last.Id));
}

void TestSdk::GetSourceValueCallback(bool status, const std::optional<std::int64_t>& value, const std::string& message,
                                     int) {
  Log(Bool(status));
  Log(message);
  // Tests for presence, not for a non-zero value, so a stored 0 is logged as "Key value:0".
  if (value) Log("Key value:" + std::to_string(*value));
}

void TestSdk::SendNotificationCallback(bool status, const std::optional<NotificationModel>& note,
                                       const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  if (note) Log(note->Title);
}

// Writes one labelled line per good; the Key shown is what has to be typed into GoodKey for
// Sub_PurchaseGood.
void TestSdk::GetAllGoodCallback(bool status, const std::optional<std::vector<Good>>& goods,
                                 const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  if (!goods) return;
  for (const auto& g : *goods)
    Log("Key:" + g.Key + " | Title:" + g.Title + " | ThumbImage:" + g.ThumbImage + " | Cash:" + std::to_string(g.Cash) +
        " | Discount:" + std::to_string(g.Discount) + " |  FinalCash:" + std::to_string(g.FinalCash) +
        " |  CashUnit:" + g.CashUnit);
}

void TestSdk::PurchaseGoodCallback(bool status, const std::optional<GoodPurchaseResult>& result,
                                   const std::string& message, int) {
  Log(Bool(status));
  Log(message);
  // Logs the name of the result type only; the values inside the result are not shown.
  if (result) Log(FullTypeName<GoodPurchaseResult>());
}

void TestSdk::GetAllEventCallback(bool status, const std::optional<std::vector<EventResponseBase>>& events,
                                  const std::string& message, int) {
  Log(Bool(status));
  // Only the first event's creation time is logged. The empty test must come first, since front()
  // on an empty vector is undefined.
  if (events && !events->empty()) Log(std::to_string(events->front().CreatedAt));
  Log(message);
}

}  // namespace devtools

// The kit's friend, invitation, push-message, event and prediction operations.
#include "backend/kit/KelvraKit.h"

namespace KelvraSDK {
namespace {

using Friends = std::vector<FriendModel>;

// Common base of the friend queries: the same address and a fixed page size of 10. It sets no
// filter, so each caller adds its own state or search parameter before Build.
RequestBuilder FriendList(int page) {
  RequestBuilder builder(KelvraServer::Core);
  builder.Method(Verb::GET).AddUrlPart("friend").AddUrlPart("getall");
  builder.Page(page, 10);
  return builder;
}

// Common base of the calls that change a relation to another user. The callers here send 1 to
// accept, 2 to decline or unfriend, and 4 to block; GetFriendList and GetBlockUsers filter on the
// same 1 and 4, so these numbers must stay in step.
RequestBuilder ChangeFriendState(int userId, int state) {
  RequestBuilder builder(KelvraServer::Core);
  builder.Method(Verb::POST).AddUrlPart("friend").AddUrlPart("ChangeState");
  builder.AddParam("SubUserId", userId).AddParam("State", state);
  return builder;
}

// Common base of the two push reports, which differ only in the number sent: 1 for delivered, 2
// for seen.
RequestBuilder NotificationState(int notificationId, int state) {
  RequestBuilder builder(KelvraServer::Core);
  builder.Method(Verb::POST).AddUrlPart("pushnotification").AddUrlPart("ChangeState");
  builder.AddParam("NotificationId", notificationId).AddParam("State", state);
  return builder;
}

}  // namespace

// Lists accepted friends: state 1 is the value AnswerFriendRequest sends when a request is
// accepted.
KelvraKit::Req<Friends> KelvraKit::GetFriendList(int page, KelvraGenericCallback<Friends> callback, bool autoFire,
                                                 bool forceRetry, bool isVirtual) {
  RequestBuilder builder = FriendList(page);
  builder.AddParam("state", 1);
  return builder.Build<Friends>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Lists requests still waiting for an answer. State 3 covers both directions, so YouRequested set
// to true narrows the list to those the user sent.
KelvraKit::Req<Friends> KelvraKit::GetSentRequest(int page, KelvraGenericCallback<Friends> callback, bool autoFire,
                                                  bool forceRetry, bool isVirtual) {
  RequestBuilder builder = FriendList(page);
  builder.AddParam("state", 3).AddParam("YouRequested", true);
  return builder.Build<Friends>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Mirror of GetSentRequest: the same state 3, with YouRequested false for requests that came from
// others. Without that parameter the two queries would be identical.
KelvraKit::Req<Friends> KelvraKit::GetRecievedRequest(int page, KelvraGenericCallback<Friends> callback,
                                                      bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = FriendList(page);
  builder.AddParam("state", 3).AddParam("YouRequested", false);
  return builder.Build<Friends>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// State 4 is the value BlockUser sends, so this lists the users blocked through it.
KelvraKit::Req<Friends> KelvraKit::GetBlockUsers(int page, KelvraGenericCallback<Friends> callback, bool autoFire,
                                                 bool forceRetry, bool isVirtual) {
  RequestBuilder builder = FriendList(page);
  builder.AddParam("state", 4);
  return builder.Build<Friends>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Uses the friend list address with a search text and no state, so the request itself does not
// restrict results to one kind of relation.
KelvraKit::Req<Friends> KelvraKit::SearchUser(const std::string& query, int page,
                                              KelvraGenericCallback<Friends> callback, bool autoFire,
                                              bool forceRetry, bool isVirtual) {
  RequestBuilder builder = FriendList(page);
  builder.AddParam("search", query);
  return builder.Build<Friends>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Accepting sends state 1 and declining sends state 2. Declining therefore produces the same
// request as Unfriend for that user.
KelvraKit::Req<std::string> KelvraKit::AnswerFriendRequest(int userId, bool accept,
                                                           KelvraGenericCallback<std::string> callback,
                                                           bool autoFire, bool forceRetry, bool isVirtual) {
  return ChangeFriendState(userId, accept ? 1 : 2)
      .Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends state 4 for the user, through the same call that answers requests and ends friendships.
KelvraKit::Req<std::string> KelvraKit::BlockUser(int userId, KelvraGenericCallback<std::string> callback,
                                                 bool autoFire, bool forceRetry, bool isVirtual) {
  return ChangeFriendState(userId, 4).Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// There is no separate removal call: ending a friendship is a change to state 2, the value also
// used to decline a request.
KelvraKit::Req<std::string> KelvraKit::Unfriend(int userId, KelvraGenericCallback<std::string> callback,
                                                bool autoFire, bool forceRetry, bool isVirtual) {
  return ChangeFriendState(userId, 2).Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Names the other user by user name, while the state changes above take a numeric id. It is also
// addressed to the SignalR server instead of the core server that those use.
KelvraKit::Req<std::string> KelvraKit::SendFriendRequest(const std::string& userName,
                                                         KelvraGenericCallback<std::string> callback,
                                                         bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"friend", "request"}, KelvraServer::SignalR);
  builder.AddParam("Username", userName);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Posts the code under the name "code"; the reply is handed over as plain text.
KelvraKit::Req<std::string> KelvraKit::SetMyInviteCode(const std::string& inviteCode,
                                                       KelvraGenericCallback<std::string> callback, bool autoFire,
                                                       bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"gamification", "setinvitedcode"});
  builder.AddParam("code", inviteCode);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Has no named parameters to send, so AddParameterSet is called on its own where the other calls
// use AddParam. The count arrives as a string, and converting it is left to the caller.
KelvraKit::Req<std::string> KelvraKit::Getinvitedusercount(KelvraGenericCallback<std::string> callback,
                                                           bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"campaign", "getinvitedusercount"});
  builder.AddParameterSet();
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Takes no callback and passes nullptr to Build, so the returned request is the caller's only
// handle on the result. The log line announces the call without printing the token, and should
// stay that way.
KelvraKit::Req<std::string> KelvraKit::UpdateFcmToken(const std::string& token, bool autoFire, bool forceRetry,
                                                      bool isVirtual) {
  eng::Debug::Log("Sending the push token to the backend.");
  RequestBuilder builder = Core(Verb::POST, {"pushnotification", "UpdateUserFcmId"});
  builder.AddParam("FcmId", token);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, nullptr);
}

// Reports state 1 for one notification. Like the seen report it has no callback, so a caller
// interested in the outcome must keep the returned request.
KelvraKit::Req<std::string> KelvraKit::SendDeliverReport(int notificationId, bool autoFire, bool forceRetry,
                                                         bool isVirtual) {
  return NotificationState(notificationId, 1).Build<std::string>(autoFire, forceRetry, isVirtual, nullptr);
}

// Reports state 2 for the notification, a separate request from the delivery report; neither call
// sends the other.
KelvraKit::Req<std::string> KelvraKit::SendSeenReport(int notificationId, bool autoFire, bool forceRetry,
                                                      bool isVirtual) {
  return NotificationState(notificationId, 2).Build<std::string>(autoFire, forceRetry, isVirtual, nullptr);
}

// The page is fixed at index 0 with size 10, so fromNotificationId is the only value with which a
// caller can move through the notifications.
KelvraKit::Req<NotificationGetModel> KelvraKit::GetPushNotification(
    int fromNotificationId, KelvraGenericCallback<NotificationGetModel> callback, bool autoFire, bool forceRetry,
    bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"pushnotification", "get"});
  builder.AddParam("fromNotificationId", fromNotificationId).Page(0, 10);
  return builder.Build<NotificationGetModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// The club id is sent as MyClubId, and no event id is passed. The reply is read as a purchase
// result, not as the plain text most calls here return.
KelvraKit::Req<GoodPurchaseResult> KelvraKit::JoinToEvent(int clubId, KelvraGenericCallback<GoodPurchaseResult> callback,
                                                          bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"event", "join"});
  builder.AddParam("MyClubId", clubId);
  return builder.Build<GoodPurchaseResult>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Posts to the match path on Core's default server, whereas PredictedSubmit posts under the same
// first segment on the prediction server.
KelvraKit::Req<std::string> KelvraKit::MatchTakePart(int id, KelvraGenericCallback<std::string> callback,
                                                     bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"match", "takepart"});
  builder.AddParam("id", id);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Addresses the prediction server, as PredictedSubmit does, so the server argument of the two must
// be kept the same.
KelvraKit::Req<std::string> KelvraKit::PredictionAuthenticate(KelvraGenericCallback<std::string> callback,
                                                              bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "sync"}, KelvraServer::Prediction);
  builder.AddParam("Provider", "");
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends one match prediction to the prediction server. Each club id is followed by that club's
// score, and all five numbers are int, so swapped arguments would compile unnoticed. Sets and
// ClubMemberId are handed to the builder as JSON without any check of their shape here, so the
// caller must supply the structure the server expects.
KelvraKit::Req<std::string> KelvraKit::PredictedSubmit(int MatchId, int HomeClubId, int HomeClubScore,
                                                       int AwayClubId, int AwayClubScore, const eng::Json& Sets,
                                                       const eng::Json& ClubMemberId,
                                                       KelvraGenericCallback<std::string> callback, bool autoFire,
                                                       bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"match", "predict"}, KelvraServer::Prediction);
  builder.AddParam("MatchId", MatchId)
      .AddParam("HomeClubId", HomeClubId)
      .AddParam("HomeClubScore", HomeClubScore)
      .AddParam("AwayClubId", AwayClubId)
      .AddParam("AwayClubScore", AwayClubScore)
      .AddParam("Sets", Sets)
      .AddParam("ClubMemberId", ClubMemberId);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

}  // namespace KelvraSDK

#pragma once
// The game's one facade to its backend. It sits on the persistent services object next to
// RequestHelper and ServerAccess, keeps the sign-in state in the preferences (the access
// token only encrypted), relays every reply to its caller's callback as (status, response,
// message, code), and offers one operation per backend call.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/data/AES.h"
#include "backend/kit/KelvraGenericCallback.h"
#include "backend/parameters/Parameters.h"
#include "backend/transport/RequestBuilder.h"
#include "backend/transport/RequestClass.h"
#include "backend/transport/RequestHelper.h"
#include "backend/kit/Singleton.h"
#include "backend/records/CloudDataModel.h"
#include "backend/records/FCMModel.h"
#include "backend/records/FriendModel.h"
#include "backend/records/Good.h"
#include "backend/records/GoodBuyResult.h"
#include "backend/records/GoodPreOrderResult.h"
#include "backend/records/GoodPurchaseResult.h"
#include "backend/records/IpClass.h"
#include "backend/records/LeaderBoardItemClubModel.h"
#include "backend/records/LeaderBoardItemUserModel.h"
#include "backend/records/LeaderBoardModel.h"
#include "backend/records/LeaderBoardModelsDetailed.h"
#include "backend/records/LeaderBoardUserRank.h"
#include "backend/records/MergedLeaderBoardItemModel.h"
#include "backend/records/NotificationGetModel.h"
#include "backend/records/NotificationModel.h"
#include "backend/records/ParameterResponseClass.h"
#include "backend/records/PlayerData.h"
#include "backend/records/PostScroreModel.h"
#include "backend/records/Score.h"
#include "backend/records/ServerDateTime.h"
#include "backend/records/UserModel.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/services/PushMessaging.h"

namespace KelvraSDK {

class KelvraKit : public Singleton<KelvraKit> {
 public:
  template <class T>
  using KelvraGenericCallback = KelvraSDK::KelvraGenericCallback<T>;
  using KelvraCallback =
      std::function<void(bool status, const std::string& response, const std::string& message, int code)>;

  int GameID = -1;  // set on the scene object; -1 means not set

  static inline const std::string PREFS_SECRET_KEY = "game_secret_key";
  static inline const std::string PREFS_PROFILE_DATA = "user_profile_data";
  static inline const std::string PREFS_CLOUD_DATA = "game_cloud_date";
  static inline const std::string PREFS_USER_ID = "kelvra_current_user_id";
  static inline const std::string PREFS_FCM_TOKEN = "fcm_token";
  static inline const std::string FCMTopic = "vadeziraru";

  std::map<std::string, KelvraCallback> CallbacksDictionary;
  bool DebugMode = true;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- sign-in state ----
  bool isAuthenticated();
  std::string GetAuthToken();
  void UpdateUserToken(const std::string& token);
  // The kit hook of the sign-in and profile replies: stores the token (when the reply has
  // one), clears it from the record, and stores the user id and the record.
  void UpdateProfileData(UserModel& Profile);
  std::optional<UserModel> getLocalProfileData();
  void LogOut();
  std::string getCacheDir();

  // The stored access token: none when nothing is stored. A value that cannot be decrypted is
  // removed and reads as none (signed out).
  static std::optional<std::string> ReadStoredToken();

  // ---- push messaging ----
  void AddFCMReciever(eng::PushMessaging::MessageHandler reciever);
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const eng::PushMessage& e);

  // ---- operations ----
  // Every operation builds one request; with autoFire it is sent at once alone in a bundle and
  // null is returned, else the request is returned for the caller's own bundle. Failures reach
  // the callback (never an exception): ("Error", -1) for the time limit, ("http error", -1) at
  // the HTTP level, else the envelope's message and status.
  template <class T>
  using Req = std::shared_ptr<RequestClass<T>>;
  using ParameterReplies = std::vector<ParameterResponseClass>;

  // Accounts. The sign-ins and profile calls marked "hook" store the returned user (and its
  // token) before the callback runs.
  Req<UserModel> AnonymousLogin(const std::string& nickName, KelvraGenericCallback<UserModel> callback,
                                const std::string& Phone, bool autoFire = true, bool forceRetry = true,
                                bool isVirtual = false);                                        // hook
  Req<UserModel> LoginWithGoogle(const std::string& email, const std::string& oAuthToken,
                                 const std::string& nickName, KelvraGenericCallback<UserModel> callback,
                                 bool autoFire = true, bool forceRetry = true, bool isVirtual = false);  // hook
  Req<UserModel> Login(const std::string& email, const std::string& password,
                       KelvraGenericCallback<UserModel> callback, bool autoFire = true, bool forceRetry = true,
                       bool isVirtual = false);                                                 // hook
  void RegisterForToken(const std::string& email, const std::string& password,
                        KelvraGenericCallback<UserModel> callback);
  Req<UserModel> Register(const std::string& email, const std::string& password, const std::string& nickName,
                          KelvraGenericCallback<UserModel> callback, bool autoFire = true,
                          bool forceRetry = true, bool isVirtual = false);
  Req<UserModel> Verify(const std::string& ActivitionCode, const std::string& EmailOrPhone,
                        KelvraGenericCallback<UserModel> callback, bool autoFire = true, bool forceRetry = true,
                        bool isVirtual = false);                                                // hook
  Req<UserModel> VerifyGuest(const std::string& ActivitionCode, const std::string& EmailOrPhone,
                             KelvraGenericCallback<UserModel> callback, bool autoFire = true,
                             bool forceRetry = true, bool isVirtual = false);
  Req<std::string> UpgradeGuest(const std::string& PhoneOrEmail, const std::string& password,
                                const std::string& nickname, KelvraGenericCallback<std::string> callback,
                                bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::string> ResendVerifyCodeRegister(const std::string& phoneOrEmail,
                                            KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                            bool forceRetry = true, bool isVirtual = false);
  Req<std::string> ResendVerifyCodeForUpgrade(const std::string& phoneOrEmail,
                                              KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                              bool forceRetry = true, bool isVirtual = false);
  Req<std::string> ResetPassword(const std::string& phoneOrEmail, KelvraGenericCallback<std::string> callback,
                                 bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::string> RecoverAnonymous(KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                    bool forceRetry = true, bool isVirtual = false);
  // Without a stored token: (false, none, "not authenticated", 401) at once, no request.
  Req<UserModel> FetchProfileData(KelvraGenericCallback<UserModel> callback, bool autoFire = true,
                                  bool forceRetry = true, bool isVirtual = false);          // hook
  // Stores the token the user typed (trimmed) and fetches its profile.
  void RecoverGuest(const std::string& token, KelvraGenericCallback<UserModel> callback, bool autoFire = true,
                    bool forceRetry = true, bool isVirtual = false);
  // With neither a nickname nor an old password there is nothing to send: the callback gets
  // (false, none, message, -1) at once.
  Req<UserModel> UpdateProfile(const std::string& nickname, const std::string& oldPassword,
                               const std::string& password, KelvraGenericCallback<UserModel> callback,
                               bool autoFire = true, bool forceRetry = true, bool isVirtual = false);  // hook
  Req<UserModel> UpdateAvatar(const std::string& avatar, KelvraGenericCallback<UserModel> callback,
                              bool autoFire = true, bool forceRetry = true, bool isVirtual = false);  // hook
  Req<UserModel> SteamLogin(const std::string& SteamId, const std::string& Nickname,
                            KelvraGenericCallback<UserModel> callback, const std::string& SourcePlatform = "",
                            const std::string& SourceChannel = "", const std::string& SourceVersion = "",
                            bool autoFire = true, bool forceRetry = true, bool isVirtual = false);  // hook
  Req<UserModel> IDCGamesLogin(const std::string& IDCId, const std::string& Nickname,
                               KelvraGenericCallback<UserModel> callback, const std::string& SourcePlatform = "",
                               const std::string& SourceChannel = "", const std::string& SourceVersion = "",
                               bool autoFire = true, bool forceRetry = true, bool isVirtual = false);  // hook
  // The app version text must be a decimal number (std::invalid_argument otherwise).
  Req<UserModel> MakeReady(const std::string& Phone, const std::string& Password, const std::string& GameKey,
                           const std::string& sourceChannel, KelvraGenericCallback<UserModel> callback,
                           bool autoFire = true, bool forceRetry = true, bool isVirtual = false);  // hook
  Req<std::string> RequestOTPCode(const std::string& phoneOrEmail, KelvraGenericCallback<std::string> callback,
                                  const std::string& CurrentLanguage = "", const std::string& sourcePlatform = "",
                                  const std::string& sourceChannel = "",
                                  const std::string& sourcePlatformVersion = "", bool autoFire = true,
                                  bool forceRetry = true, bool isVirtual = false);
  Req<UserModel> ConfirmOTPCode(const std::string& phoneOrEmail, const std::string& otpCode,
                                KelvraGenericCallback<UserModel> callback, const std::string& CurrentLanguage = "",
                                const std::string& SourcePlatform = "", const std::string& SourceChannel = "",
                                const std::string& SourceVersion = "", bool autoFire = true,
                                bool forceRetry = true, bool isVirtual = false);  // hook
  Req<std::string> OtpRequest(const std::string& phone, KelvraGenericCallback<std::string> callback,
                              bool autoFire = true, bool forceRetry = true, bool isVirtual = false);

  // Leaderboards, clock and scores.
  Req<PostScroreModel> PostScore(const Score& score, KelvraGenericCallback<PostScroreModel> callback,
                                 bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::vector<LeaderBoardModel>> GetLeaderBoards(KelvraGenericCallback<std::vector<LeaderBoardModel>> callback,
                                                     int Index, int Size, bool autoFire = true,
                                                     bool forceRetry = true, bool isVirtual = false);
  Req<LeaderBoardModelsDetailed> GetLeaderBoardsBySyncKey(KelvraGenericCallback<LeaderBoardModelsDetailed> callback,
                                                          const std::string& syncKey, int Index, int Size,
                                                          bool autoFire = true, bool forceRetry = true,
                                                          bool isVirtual = false);
  Req<MergedLeaderBoardItemModel> GetAllPointsOnMultipleDatabase(
      int pimbraVossenLID, int leagueVossenLID, int halvorinLID, int LeagueVossenMTNLID,
      KelvraGenericCallback<MergedLeaderBoardItemModel> callback, int Index, int Size, bool autoFire = true,
      bool forceRetry = true, bool isVirtual = false);
  Req<MergedLeaderBoardItemModel> getallpointsonmultipledatabasebysynckey(
      const std::string& SyncKey, KelvraGenericCallback<MergedLeaderBoardItemModel> callback, int index,
      int pageSize, bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<LeaderBoardItemUserModel> GetLeaderBoardPoints(int leaderBoardId,
                                                     KelvraGenericCallback<LeaderBoardItemUserModel> callback,
                                                     int Index, int Size, bool autoFire = true,
                                                     bool forceRetry = true, bool isVirtual = false);
  Req<LeaderBoardItemClubModel> GetLeaderBoardClubPoints(int leaderBoardId,
                                                         KelvraGenericCallback<LeaderBoardItemClubModel> callback,
                                                         int Index, int Size, bool autoFire = true,
                                                         bool forceRetry = true, bool isVirtual = false);
  Req<LeaderBoardUserRank> GetUserRank(int leaderBoardId, int userId,
                                       KelvraGenericCallback<LeaderBoardUserRank> callback, bool autoFire = true,
                                       bool forceRetry = true, bool isVirtual = false);
  // GET of the core server's "api/infrastructure/currentdate".
  Req<ServerDateTime> GetTimeByLocalServer(KelvraGenericCallback<ServerDateTime> callback, bool autoFire = true,
                                           bool forceRetry = true, bool isVirtual = false);
  // The geo-IP lookup at GeoIpServiceAddress; its body is read as IpClass (isVirtual is ignored).
  Req<IpClass> GetIP(KelvraGenericCallback<IpClass> callback, bool autoFire = true, bool forceRetry = true,
                     bool isVirtual = false);
  // Score sync entries: they only file the callback (nothing calls it) and send nothing.
  void TrySyncingLocalScoresWithRemoteService(std::int64_t expire_seconds, KelvraCallback callback);
  void TrySyncingLocalScoresWithRemoteService(KelvraCallback callback);
  void internalPostScore(const std::string& typeName, const std::string& value, KelvraCallback callback);
  std::string getRandomStringKey();

  // Cloud record, with its encrypted local copy under "game_cloud_date".
  template <class T>
  bool SaveAsLocalCloudModel(const T& serializable);
  // None when there is no local copy (or it is empty or cannot be decrypted).
  std::optional<std::string> getLocalCloudData();
  template <class T>
  std::optional<T> getLocalCloudModel();
  bool isCloudDataDirty() { return false; }
  // Without a local copy: (false, none, "Save cloud before", -1) at once, no request.
  Req<std::string> PostLocalCloudModel(KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                       bool forceRetry = true, bool isVirtual = false);
  // Always sent as an envelope reply, whatever isVirtual says.
  template <class T>
  Req<std::string> SaveAndPostLocalDataWithRemote(const T& serializable, KelvraGenericCallback<std::string> callback,
                                                  bool autoFire = true, bool forceRetry = true,
                                                  bool isVirtual = false);
  Req<PlayerData> FetchCloudModel(KelvraGenericCallback<PlayerData> callback, bool autoFire = true,
                                  bool forceRetry = true, bool isVirtual = false);

  // Player parameters. An empty eventId is sent as "null"; the names are joined by ",".
  Req<ParameterReplies> GetParameters(KelvraGenericCallback<ParameterReplies> callback, const std::string& eventId,
                                      bool autoFire, bool forceRetry, bool isVirtual,
                                      const std::vector<std::string>& parameters);
  Req<ParameterReplies> PostParameters(KelvraGenericCallback<ParameterReplies> callback,
                                       const ParameterList& parameters, bool autoFire = true,
                                       bool forceRetry = true, bool isVirtual = false);
  Req<ParameterReplies> GetUserParameterById(int userID, KelvraGenericCallback<ParameterReplies> callback,
                                             const std::string& eventId, bool autoFire, bool forceRetry,
                                             bool isVirtual, const std::vector<std::string>& parameters);
  Req<ParameterReplies> GetUserDataById(int userID, KelvraGenericCallback<ParameterReplies> callback,
                                        bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  // A competitor's data as a cloud record or as plain text is not offered: the callback gets
  // (false, none, message, -1) at once.
  void GetUserDataById(int userID, KelvraGenericCallback<CloudDataModel> callback);
  void GetUserDataById(int userID, KelvraCallback callback);

  // Settings, counters and goods.
  template <class T>
  Req<T> GetSettings(const std::vector<ParameterSet>& parameters, KelvraGenericCallback<T> callback,
                     bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::int64_t> GetSourceValue(const std::string& key, KelvraGenericCallback<std::int64_t> callback,
                                   bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::string> SourceIncrement(const std::string& key, std::int64_t value, const std::string& log,
                                   KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                   bool forceRetry = true, bool isVirtual = false);
  Req<std::string> SourceReplace(const std::string& key, std::int64_t value, const std::string& log,
                                 KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                 bool forceRetry = true, bool isVirtual = false);
  Req<std::vector<Good>> GetAllGood(KelvraGenericCallback<std::vector<Good>> callback, bool autoFire = true,
                                    bool forceRetry = true, bool isVirtual = false);
  Req<GoodPurchaseResult> PurchaseGood(const std::string& GoodKey, KelvraGenericCallback<GoodPurchaseResult> callback,
                                       bool autoFire = true, const std::string& SKUToken = "",
                                       bool forceRetry = true, bool isVirtual = false);
  Req<GoodPreOrderResult> PreOrder(const std::string& GoodKey, KelvraGenericCallback<GoodPreOrderResult> callback,
                                   bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<GoodBuyResult> BuyGood(const std::string& GoodKey, bool useDiscount,
                             KelvraGenericCallback<GoodBuyResult> callback, const ParameterList& parameters = {},
                             const std::string& SKUToken = "", int MyClubId = -1, bool autoFire = true,
                             bool forceRetry = true, bool isVirtual = false);
  Req<std::string> SendInAppLog(const std::string& D_userId, const std::string& D_itemId, int D_price,
                                int D_currency, const std::string& D_orderId, const std::string& D_purchaseToken,
                                KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                bool forceRetry = true, bool isVirtual = false);

  // Friends and invitations.
  Req<std::vector<FriendModel>> GetFriendList(int page, KelvraGenericCallback<std::vector<FriendModel>> callback,
                                              bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::vector<FriendModel>> GetSentRequest(int page, KelvraGenericCallback<std::vector<FriendModel>> callback,
                                               bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::vector<FriendModel>> GetRecievedRequest(int page,
                                                   KelvraGenericCallback<std::vector<FriendModel>> callback,
                                                   bool autoFire = true, bool forceRetry = true,
                                                   bool isVirtual = false);
  Req<std::vector<FriendModel>> GetBlockUsers(int page, KelvraGenericCallback<std::vector<FriendModel>> callback,
                                              bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::vector<FriendModel>> SearchUser(const std::string& query, int page,
                                           KelvraGenericCallback<std::vector<FriendModel>> callback,
                                           bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::string> AnswerFriendRequest(int userId, bool accept, KelvraGenericCallback<std::string> callback,
                                       bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::string> BlockUser(int userId, KelvraGenericCallback<std::string> callback, bool autoFire = true,
                             bool forceRetry = true, bool isVirtual = false);
  Req<std::string> Unfriend(int userId, KelvraGenericCallback<std::string> callback, bool autoFire = true,
                            bool forceRetry = true, bool isVirtual = false);
  // Built for the server kind SignalR, which has no address here: sent, it fails at the HTTP
  // level without any network traffic.
  Req<std::string> SendFriendRequest(const std::string& userName, KelvraGenericCallback<std::string> callback,
                                     bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  template <class T>
  Req<std::string> SendFriendlyMatchRequestSignalR(int userId, const T& fcm, KelvraGenericCallback<std::string> callback,
                                                   bool autoFire = true, bool forceRetry = true,
                                                   bool isVirtual = false);
  template <class T>
  Req<T> GetInviteInfo(KelvraGenericCallback<T> callback, bool autoFire = true, bool forceRetry = true,
                       bool isVirtual = false);
  Req<std::string> SetMyInviteCode(const std::string& inviteCode, KelvraGenericCallback<std::string> callback,
                                   bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  // Sends an empty JSON object: the call has no fields.
  Req<std::string> Getinvitedusercount(KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                       bool forceRetry = true, bool isVirtual = false);

  // Push messages. The first three take no callback; their replies are only logged.
  Req<std::string> UpdateFcmToken(const std::string& token, bool autoFire = true, bool forceRetry = true,
                                  bool isVirtual = false);
  Req<std::string> SendDeliverReport(int notificationId, bool autoFire = true, bool forceRetry = true,
                                     bool isVirtual = false);
  Req<std::string> SendSeenReport(int notificationId, bool autoFire = true, bool forceRetry = true,
                                  bool isVirtual = false);
  Req<NotificationGetModel> GetPushNotification(int fromNotificationId,
                                                KelvraGenericCallback<NotificationGetModel> callback,
                                                bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  template <class T>
  Req<NotificationModel> SendNotification(int userId, const FCMModel<T>& fcm,
                                          KelvraGenericCallback<NotificationModel> callback, bool autoFire = true,
                                          bool forceRetry = true, bool isVirtual = false);

  // Club events and matches; the event records belong to the dormant event screens, so the
  // reply types are theirs to name.
  template <class TEvent>
  Req<TEvent> GetEvent(int eventId, KelvraGenericCallback<TEvent> callback, bool isForce, bool autoFire = true,
                       bool forceRetry = true, bool isVirtual = false);
  template <class TEventBase>
  Req<std::vector<TEventBase>> GetAllEvent(int pageIndex, int pageSize,
                                           KelvraGenericCallback<std::vector<TEventBase>> callback, bool isForce,
                                           bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<GoodPurchaseResult> JoinToEvent(int clubId, KelvraGenericCallback<GoodPurchaseResult> callback,
                                      bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  Req<std::string> MatchTakePart(int id, KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                 bool forceRetry = true, bool isVirtual = false);

  // Match predictions, built for the server kind Prediction (no address here, see
  // SendFriendRequest). Reply types belong to the dormant prediction screens.
  Req<std::string> PredictionAuthenticate(KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                          bool forceRetry = true, bool isVirtual = false);
  Req<std::string> PredictedSubmit(int MatchId, int HomeClubId, int HomeClubScore, int AwayClubId, int AwayClubScore,
                                   const eng::Json& Sets, const eng::Json& ClubMemberId,
                                   KelvraGenericCallback<std::string> callback, bool autoFire = true,
                                   bool forceRetry = true, bool isVirtual = false);
  template <class TItem>
  Req<std::vector<TItem>> GetMinePredictions(int page, int eventid, KelvraGenericCallback<std::vector<TItem>> callback,
                                             bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  template <class TItem>
  Req<std::vector<TItem>> GetAllEventPrediction(int page, KelvraGenericCallback<std::vector<TItem>> callback,
                                                bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  template <class TItem>
  Req<std::vector<TItem>> GetAllMatchPrediction(int page, int eventid,
                                                KelvraGenericCallback<std::vector<TItem>> callback,
                                                bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  template <class TItem>
  Req<std::vector<TItem>> MostPredicted(int matchID, KelvraGenericCallback<std::vector<TItem>> callback,
                                        bool autoFire = true, bool forceRetry = true, bool isVirtual = false);
  template <class TCount>
  Req<TCount> PredictedCount(int page, int eventid, KelvraGenericCallback<TCount> callback, bool autoFire = true,
                             bool forceRetry = true, bool isVirtual = false);
  template <class TBoard>
  Req<TBoard> PredictionLeaderboard(int Index, int Size, int eventid, KelvraGenericCallback<TBoard> callback,
                                    bool autoFire = true, bool forceRetry = true, bool isVirtual = false);

  // A plain GET of an absolute address through the request pipeline: the envelope of T, or
  // with isVirtual the body itself read as T.
  template <class T>
  Req<T> GetFile(const std::string& url, KelvraGenericCallback<T> callback, bool autoFire = true,
                 bool forceRetry = true, bool isVirtual = false);

  // ---- avatar images ----
  using AvatarSpriteCallback = std::function<void(std::shared_ptr<eng::Sprite> sprite)>;
  // Downloads the picture, caches it and its circle cut as PNG (filepath, and filepath +
  // "circle.png"), and answers with one of them. Start it on a scene component. A failed
  // download or a picture that does not decode answers as AnswerFetch... does.
  eng::Coroutine ReloadAvatarImage(std::string url, std::string filepath, bool circled,
                                   AvatarSpriteCallback callback);
  // Answers at once from the cached file, or from the placeholder when there is none or it
  // does not decode.
  void AnswerFetchAvatarWithLocalImageCopyOrPlaceHolder(const std::string& filepath,
                                                        const AvatarSpriteCallback& callback);
  // A texture h wide and w high holding the circle of radius r around (cx, cy) of sourceTex;
  // the rest is transparent.
  static std::shared_ptr<eng::Texture2D> CalculateCircleTexture(int h, int w, float r, float cx, float cy,
                                                                const eng::Texture2D& sourceTex);

  // Settings of the avatar pictures: the largest download and the largest picture decoded.
  static inline std::size_t MaxAvatarBytes = 4u << 20;
  static inline int MaxAvatarSide = 2048;
  // Setting: the address of the public geo-IP lookup service GetIP asks; empty sends nothing
  // anywhere (the call fails at the HTTP level).
  static inline std::string GeoIpServiceAddress;
  // Setting: the game key the Steam and IDC sign-ins send as text (eight decimal digits).
  static inline std::string GameKeySetting = "47112536";

  std::shared_ptr<eng::Texture2D> ProfileAvatarPlaceholder;  // set on the scene object
  std::shared_ptr<eng::Sprite> AvatarSprite;                   // the last avatar handed out

  // A caller-given cache path resolved inside the persistent data folder; none when it would
  // leave it.
  static std::optional<std::filesystem::path> AvatarCachePath(const std::string& filepath);

 private:
  std::function<void(UserModel&)> ProfileHook();
  // Path parts after "api/standalone/", verb and server kind: the start of most operations.
  static RequestBuilder Core(Verb verb, std::initializer_list<std::string> parts,
                             KelvraServer kind = KelvraServer::Core);
  void AnswerAvatar(std::shared_ptr<eng::Texture2D> texture, const AvatarSpriteCallback& callback);

  int tokenHandler_ = 0;
};

// ---- operations over a caller's type ----

template <class T>
bool KelvraKit::SaveAsLocalCloudModel(const T& serializable) {
  eng::PlayerPrefs::SetString(PREFS_CLOUD_DATA, AES::Encrypt(eng::DumpJson(JsonMapper::Write(serializable))));
  eng::PlayerPrefs::Save();
  return true;
}

template <class T>
std::optional<T> KelvraKit::getLocalCloudModel() {
  auto text = getLocalCloudData();
  if (!text) return std::nullopt;
  std::string problem;
  auto record = JsonMapper::ReadText<T>(*text, &problem);
  if (!record) eng::Debug::LogError("The local cloud record cannot be read: " + problem);
  return record;
}

template <class T>
KelvraKit::Req<std::string> KelvraKit::SaveAndPostLocalDataWithRemote(const T& serializable,
                                                                      KelvraGenericCallback<std::string> callback,
                                                                      bool autoFire, bool forceRetry, bool) {
  SaveAsLocalCloudModel(serializable);
  return PostLocalCloudModel(std::move(callback), autoFire, forceRetry, false);
}

template <class T>
KelvraKit::Req<T> KelvraKit::GetSettings(const std::vector<ParameterSet>& parameters,
                                         KelvraGenericCallback<T> callback, bool autoFire, bool forceRetry,
                                         bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"settings", "get"});
  // One object per dictionary, in order; an empty dictionary still stands as {}.
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    builder.AddParameterSet();
    for (const auto& [key, value] : parameters[i]) builder.AddParam(key, value, i);
  }
  return builder.Build<T>(autoFire, forceRetry, isVirtual, std::move(callback), {}, true);
}

template <class T>
KelvraKit::Req<std::string> KelvraKit::SendFriendlyMatchRequestSignalR(int userId, const T& fcm,
                                                                       KelvraGenericCallback<std::string> callback,
                                                                       bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"friend", "send"}, KelvraServer::SignalR);
  builder.AddParam("FriendId", userId).AddParam("Model", JsonMapper::Write(fcm));
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class T>
KelvraKit::Req<T> KelvraKit::GetInviteInfo(KelvraGenericCallback<T> callback, bool autoFire, bool forceRetry,
                                           bool isVirtual) {
  return Core(Verb::GET, {"gamification", "get"}).Build<T>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class T>
KelvraKit::Req<NotificationModel> KelvraKit::SendNotification(int userId, const FCMModel<T>& fcm,
                                                               KelvraGenericCallback<NotificationModel> callback,
                                                               bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"pushnotification", "Send"});
  builder.AddParam("ReciverUserId", userId).AddParam("FcmModel", JsonMapper::Write(fcm));
  return builder.Build<NotificationModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TEvent>
KelvraKit::Req<TEvent> KelvraKit::GetEvent(int eventId, KelvraGenericCallback<TEvent> callback, bool isForce,
                                           bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"event", "get", std::to_string(eventId)});
  builder.AddParam("force", isForce).Page(0, 10);
  return builder.Build<TEvent>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TEventBase>
KelvraKit::Req<std::vector<TEventBase>> KelvraKit::GetAllEvent(
    int pageIndex, int pageSize, KelvraGenericCallback<std::vector<TEventBase>> callback, bool isForce,
    bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"event", "get"});
  builder.AddParam("pageindex", pageIndex).AddParam("pagesize", pageSize).AddParam("force", isForce);
  return builder.Build<std::vector<TEventBase>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TItem>
KelvraKit::Req<std::vector<TItem>> KelvraKit::GetMinePredictions(int, int eventid,
                                                                 KelvraGenericCallback<std::vector<TItem>> callback,
                                                                 bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"prediction", "get"}, KelvraServer::Prediction);
  builder.AddParam("eventid", eventid).AddParam("pagesize", "70").AddParam("orderby", "id").AddParam("order", "dsc");
  return builder.Build<std::vector<TItem>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TItem>
KelvraKit::Req<std::vector<TItem>> KelvraKit::GetAllEventPrediction(int,
                                                                    KelvraGenericCallback<std::vector<TItem>> callback,
                                                                    bool autoFire, bool forceRetry, bool isVirtual) {
  return Core(Verb::GET, {"event", "get"}, KelvraServer::Prediction)
      .Build<std::vector<TItem>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TItem>
KelvraKit::Req<std::vector<TItem>> KelvraKit::GetAllMatchPrediction(int, int eventid,
                                                                    KelvraGenericCallback<std::vector<TItem>> callback,
                                                                    bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"match", "get"}, KelvraServer::Prediction);
  builder.AddParam("eventid", eventid)
      .AddParam("order", "asc")
      .AddParam("pagesize", "70")
      .AddParam("orderby", "predictiondeadline");
  return builder.Build<std::vector<TItem>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TItem>
KelvraKit::Req<std::vector<TItem>> KelvraKit::MostPredicted(int matchID, KelvraGenericCallback<std::vector<TItem>> callback,
                                                            bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"prediction", "mostpredicted"}, KelvraServer::Prediction);
  builder.AddParam("matchid", matchID);
  return builder.Build<std::vector<TItem>>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TCount>
KelvraKit::Req<TCount> KelvraKit::PredictedCount(int, int eventid, KelvraGenericCallback<TCount> callback,
                                                 bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"prediction", "predictedcount"}, KelvraServer::Prediction);
  builder.AddParam("eventid", eventid);
  return builder.Build<TCount>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class TBoard>
KelvraKit::Req<TBoard> KelvraKit::PredictionLeaderboard(int Index, int Size, int eventid,
                                                        KelvraGenericCallback<TBoard> callback, bool autoFire,
                                                        bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::GET, {"prediction", "getleaderboard"}, KelvraServer::Prediction);
  builder.AddParam("eventid", eventid).Page(Index, Size);
  return builder.Build<TBoard>(autoFire, forceRetry, isVirtual, std::move(callback));
}

template <class T>
KelvraKit::Req<T> KelvraKit::GetFile(const std::string& url, KelvraGenericCallback<T> callback, bool autoFire,
                                     bool forceRetry, bool isVirtual) {
  RequestBuilder builder(url);
  builder.Method(Verb::GET);
  return builder.Build<T>(autoFire, forceRetry, isVirtual, std::move(callback));
}

}  // namespace KelvraSDK

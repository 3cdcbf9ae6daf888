#pragma once
// The game's one facade to its backend. It sits on the persistent services object next to
// RequestHelper and ServerAccess, keeps the sign-in state in the preferences (the access
// token only encrypted), relays every reply to its caller's callback as (status, response,
// message, code), and offers one operation per backend call.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/KelvraGenericCallback.h"
#include "backend/RequestClass.h"
#include "backend/Singleton.h"
#include "backend/records/UserModel.h"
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
  // Guest sign-in: POST user/guestlogin/; the kit hook stores the returned user.
  std::shared_ptr<RequestClass<UserModel>> AnonymousLogin(const std::string& nickName,
                                                          KelvraGenericCallback<UserModel> callback,
                                                          const std::string& Phone, bool autoFire,
                                                          bool forceRetry, bool isVirtual);
  // POST pushnotification/UpdateUserFcmId/; no callback, the reply is only logged.
  std::shared_ptr<RequestClass<std::string>> UpdateFcmToken(const std::string& token, bool autoFire,
                                                            bool forceRetry, bool isVirtual);

 private:
  std::function<void(UserModel&)> ProfileHook();

  int tokenHandler_ = 0;
};

}  // namespace KelvraSDK

#pragma once
// The start-up controller of the persistent services object: once per process it downloads
// the published version record, stops on a ban message, offers the update when a higher
// version is published, and otherwise routes the player (profile build and the main menu
// scene, the offline main menu, the intro, or the start scene's login page).
//
// A download re-requests every 10 s of wall time until an answer comes; only the first answer
// of a download routes, later ones are logged and ignored. Every way the route ends shows the
// player something: the ban text, the update dialog, the connection panel, the login page or
// the main menu. The bootstrap leaves a signed-in player to this route while it is pending.
// Screen steps that arrive after the player left the start scene do nothing. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "backend/data/JsonMapper.h"
#include "backend/records/UserModel.h"
#include "platform/engine/EngineAll.h"

class CheckVersion : public eng::MonoBehaviour {
 public:
  struct VersionData {
    float HeadVersion = 0;
    std::string BanMessage;
    int LocalizationVersion = 0;
    std::string ForceUpdateUrl;
    KELVRA_JSON_FIELDS(HeadVersion, BanMessage, LocalizationVersion, ForceUpdateUrl)
  };

  static inline const std::string PackageName = "com.morvel.vadeziraru";
  static inline const std::string StorePackage = "com.farsitel.bazaar";
  static inline std::string TorvikULR;
  static inline std::string coreURL;
  // Day 0 of leaderboard event 1: 2019-07-31 00:00:00, in Unix seconds.
  static constexpr long long startEvent = 1564531200;
  // Seconds a download waits for its answer before it asks again.
  static inline float RetrySeconds = 10;

  static CheckVersion* Instance();
  static void Instance(CheckVersion* value) { instance = value; }

  bool _isLogin = false;
  bool isGuestLogin = false;
  bool hasConnection = false;
  bool googlePlay = false;
  bool isReady = false;
  bool isGoogleLogin = false;
  bool IsOnlineUser = true;
  bool isDataBuid = false;
  std::optional<VersionData> versionData;
  bool getFileCallback = false;
  bool tutorialShowed = false;
  std::string sourceChanel;
  std::optional<std::string> referralKey;

  void Awake() override;
  void Start() override;

  void CheckVersionData();
  void callCheckVersionData() { CheckVersionData(); }
  void CheckVersionResponse(int download, bool status, const std::optional<std::string>& response,
                            const std::string& message, int code);
  void AfterUpdateCheck();
  void InitOnlineMode();
  void InitOfflineMode();
  void GuestLogin();
  void OnGuestLoginCallBack(bool status, const std::optional<KelvraSDK::UserModel>& user,
                            const std::string& message, int code);
  void ConnectAsguset();
  void GoForUpdate();
  void BazarGamepageIntent();
  void OnReferrerReceived(const std::string& referral);
  // A localization download that no route starts; the table is saved as "localization.txt".
  void getLocalization(const std::string& url);
  void DownloadNewLocalization(bool status, const std::optional<std::string>& response,
                               const std::string& message, int code);
  void OnUpdateParameters(bool) {}
  void getDataFromPanel() {}
  void setProfile(const KelvraSDK::UserModel&) {}

  // True from the first download until its answer has routed (or found the ban or an update):
  // the bootstrap then leaves a signed-in player to this route.
  bool routePending() const { return routePending_; }
  // The current download's number (each CheckVersionData starts a new one).
  int download() const { return download_; }

  // The version file's address on a core address: https for any host that is not loopback.
  static std::string VersionFileAddress(std::string_view core);
  static bool IsLoopbackAddress(std::string_view address);
  // The app's version name as a single float, or none when it is not a decimal number.
  static std::optional<float> ParseVersion(std::string_view name);
  // The language package's column for a stored "Language" ("English", "Persian").
  static std::string LanguageColumn(std::string_view stored);

 private:
  static inline eng::Ref<CheckVersion> instance;
  eng::Coroutine GetFile(int download);
  bool InStartScene() const;
  void BuildThen(bool fromGuestSignIn);

  int download_ = 0;
  bool answered_ = false;
  bool routePending_ = false;
  bool guestSignIn_ = false;  // the routing runs for a start-screen guest sign-in
};

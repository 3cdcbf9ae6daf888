#pragma once
// The online panel of the gameplay scene: three tabs (profile, run, leaderboard), the
// connection watch, the run and cancel buttons and the nickname editor. The scene builds it
// (scenes/templates/OnlinePanel.cpp) and binds its buttons here; the room controller hides it
// when the race starts. The first copy is `instance`; a later copy destroys its own object.
// In a solo scene the panel switches itself off. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "backend/records/UserModel.h"
#include "platform/engine/EngineAll.h"
#include "shell/leaderboard/LeaderBoardRoot.h"

namespace eng {
class Text;
class InputField;
}  // namespace eng

class OnlinePanelManager : public eng::MonoBehaviour {
 public:
  enum class tabName { Profile = 0, Run = 1, Leaderboard = 2 };

  static eng::Ref<OnlinePanelManager> instance;
  // The toast of a run button pressed without a ready connection.
  static constexpr const char* kNoConnectionToast = "اتصال قطع میباشد.دوباره سعی نمایید.";
  static constexpr const char* kNameWarning = "You Can't Change Your Name Again!";
  static constexpr int kMaxNameChanges = 5;  // counts 0 to 4 may change

  eng::Ref<eng::Text> timerText;
  std::vector<eng::Ref<eng::GameObject>> Object_TrunOff_WhenDisconnect;
  eng::Ref<eng::GameObject> Loading_connect;
  eng::Ref<eng::GameObject> profileTitleDark, runTitleDark, leaderboardTitleDark;
  eng::Ref<eng::GameObject> profileButtonBack, runButtonBack, leaderboardButtonBack;
  eng::Ref<eng::GameObject> runPanel, leaderboardPanel, profilePanel;
  eng::Ref<LeaderBoardRoot> leaderboard;  // the board view in leaderboardPanel
  eng::Ref<eng::GameObject> firstRun, opponents;
  eng::Ref<eng::GameObject> Wifi;
  eng::Ref<eng::GameObject> changeNamePanel;
  eng::Ref<eng::InputField> changeNameField;
  eng::Ref<eng::GameObject> levelSlider;
  float timerManitor = 0;
  std::string lastStatus;
  tabName tabType = tabName::Profile;
  eng::Ref<eng::GameObject> name;
  int minPing = 1500;
  bool runCliked = false;
  eng::Ref<eng::GameObject> RunName;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void OnClickTabs(const std::string& tab);
  void CheckPanels(const std::string& tab);
  void checkSpeedAndConnect();
  void Wifi_Load(int kind);
  void restart();
  static float getLevel(int score);
  void OnClickRunButton();
  void OnClickCancelRun();
  void stop();
  void ChangeName();
  void ChangeNickNameCallBack(bool status, const std::optional<KelvraSDK::UserModel>& response,
                              const std::string& message, int code);
  void PhotonConnectManager(bool connect);

 private:
  eng::Coroutine watch();
  void selectTab(eng::GameObject* titleDark, eng::GameObject* back);
  void setLabel(eng::GameObject* go, const std::string& text);
  bool watching_ = false;
};

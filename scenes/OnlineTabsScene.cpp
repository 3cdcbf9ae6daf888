/*
 * Build makes the scene's objects and hands the finished tabs to a driver component on the canvas.
 * The driver's Start needs the kit, so EnsureServices runs first. Signed in or not, control
 * reaches BuildProfile, whose callback fills both tabs once the profile request answers. Every
 * later step therefore runs from a callback, not from Build.
 */
#include "scenes/OnlineTabsScene.h"

#include "backend/kit/KelvraKit.h"
#include "backend/parameters/ParameterHelper.h"
#include "backend/transport/RequestHelper.h"
#include "backend/transport/ServerAccess.h"
#include "platform/engine/EngineAll.h"
#include "platform/scene/Camera.h"
#include "scenes/templates/LeaderboardTab.h"
#include "scenes/templates/ProfileTab.h"
#include "scenes/templates/UiParts.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"

using namespace eng;

namespace scenes {

namespace {

constexpr int kGameId = 4711;

// Stands in for the online panel: signs in, builds the profile, fills the profile tab and
// opens the board, as the panel does when its tabs open.
class OnlineTabsDriver : public MonoBehaviour {
 public:
  Ref<ProfileMenu> profile;
  Ref<LeaderBoardRoot> board;

  void Start() override {
    KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
    if (!kit) return;
    // The sign-in may answer after this component is destroyed, so the callback holds a Ref and
    // tests it before touching members.
    Ref<OnlineTabsDriver> self(this);
    if (kit->isAuthenticated()) {
      BuildProfile();
      return;
    }
    kit->AnonymousLogin("Racer", [self](bool ok, const auto&, const std::string& message, int) {
      if (!self) return;
      if (!ok) {
        Debug::Log("onlinetabs: guest sign-in failed: " + message);
        return;
      }
      PlayerPrefs::SetInt("AnonymousLogin", 1);
      self->BuildProfile();
    }, "");
  }

 private:
  void BuildProfile() {
    Ref<OnlineTabsDriver> self(this);
    Profile::Instance().Build([self](bool ok) {
      if (!self) return;
      // A failed build leaves the nickname as it was, yet both tabs are still filled below.
      if (ok && Profile::Instance().User) UserDataInit::playerNickName = Profile::Instance().User->Nickname;
      if (self->profile) self->profile->Init();
      if (self->board) self->board->GetLeaderboard(ChangeLeaderboard::LeaderboardType::currentEvent);
    });
  }
};

void EnsureServices() {
  // A kit already in the scene stands for the whole set. DontDestroyOnLoad keeps the object across
  // scene loads, so building this scene again adds no second set.
  if (FindObjectOfType<KelvraSDK::KelvraKit>()) return;
  GameObject* services = GameObject::Create("DontDestroyClasses");
  services->AddComponent<KelvraSDK::KelvraKit>()->GameID = kGameId;
  services->AddComponent<KelvraSDK::RequestHelper>();
  services->AddComponent<KelvraSDK::ServerAccess>();
  services->AddComponent<KelvraSDK::ParameterHelper>();
  services->AddComponent<UserDataInit>();
  DontDestroyOnLoad(services);
}

}  // namespace

void OnlineTabsScene::Build() {
  EnsureServices();
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->setTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color{0.08f, 0.09f, 0.14f, 1};

  GameObject* root = GameObject::Create("OnlineTabsCanvas");
  MakeOverlayCanvas(root, 0);
  GameObject* profilePanel = UiPlace(root, "profilePanel", {10, 10}, {600, 600});
  GameObject* leaderboardPanel = UiPlace(root, "leaderboardPanel", {630, 10}, {640, 600});
  auto* driver = root->AddComponent<OnlineTabsDriver>();
  // Both tabs are assigned after the component is added; the profile callback tests each before
  // use.
  driver->profile = BuildProfileTab(*profilePanel);
  driver->board = BuildLeaderboardTab(*leaderboardPanel);
}

}  // namespace scenes

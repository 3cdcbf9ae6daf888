/*
 * Keeps one shared copy of the player's statistics and fills it from the built profile. Start
 * settles the avatar preference and calls Init, which starts _INIT if there is a network. That
 * routine sits out the delay, waits for the profile, and copies the record only for a signed-in
 * player. filled_ tells readers whether the counts have been copied yet.
 */
#include "shell/UserDataInit.h"

#include <fstream>
#include <iterator>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Application.h"
#include "shell/AvatarClass.h"
#include "shell/profile/Profile.h"

using namespace eng;

Ref<UserDataInit> UserDataInit::instance;

void UserDataInit::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void UserDataInit::Start() {
  // The default stands in only while nothing better is known: a filled cache or an avatar an
  // earlier run published stays.
  if (!avatarString.empty())
    PlayerPrefs::SetString("PlayerAvatar", avatarString);
  else if (!PlayerPrefs::HasKey("PlayerAvatar"))
    PlayerPrefs::SetString("PlayerAvatar", AvatarClass::defultAvatarString());
  Init(static_cast<float>(waitScond));
}

void UserDataInit::Init(float time) {
  // Reachability is tested only at the call: nothing here tries again later, and a network lost
  // during the delay does not stop the fill.
  if (Application::internetReachability == NetworkReachability::NotReachable) return;
  StartCoroutine(_INIT(time));
}

bool UserDataInit::SignedIn() {
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  // One sign is enough, so a null kit still leaves the two stored login flags to answer.
  return (kit && kit->isAuthenticated()) || PlayerPrefs::GetInt("AnonymousLogin", 0) == 1 ||
         PlayerPrefs::GetInt("GoogleLogin", 0) == 1;
}

Coroutine UserDataInit::_INIT(float _time) {
  co_await WaitForSeconds{_time};
  // The wait has no time limit. The copy below dereferences Offline, so it must be non-null, and a
  // build under way holds the copy back.
  co_await WaitUntil{[] {
    const Profile& p = Profile::Instance();
    return p.ready() && p.Offline && !p.building();
  }};
  if (SignedIn()) {
    const OfflineProfile& r = *Profile::Instance().Offline;
    mostDistOnline = r.MostDistOnline->LocalValue;
    totalDistOnline = r.TotalDistOnline->LocalValue;
    playerNickName = r.PlayerNickName->LocalValue.value_or(std::string());
    playerRank = r.PlayerRank->LocalValue;
    playerLevel = r.PlayerLevel->LocalValue;
    onlineHighScore = r.OnlineScore->LocalValue;
    onlineTotalScore = r.OnlineTotalScore->LocalValue;
    nickNameCounter = r.NickNameCounter->LocalValue;
    speedRecord = r.SpeedRecord->LocalValue;
    offlineHighScore = r.OfflineHighScore->LocalValue;
    count1st = r.Count1st->LocalValue;
    count2nd = r.Count2nd->LocalValue;
    count3rd = r.Count3rd->LocalValue;
    loseTimes = r.LoseTimes->LocalValue;
    // Filled like the other counters, so a race adds to the stored count.
    onlineRunningTries = r.OnlineRunTries->LocalValue;
    // Set after the last counter is copied, so a reader that sees true does not get the starting
    // zeros.
    filled_ = true;
    Profile::Instance().UpdateAndSaveOffline();
    avatarString = r.PlayerAvatar->LocalValue.value_or(std::string());
    // An empty stored avatar leaves the preference alone, so the one settled in Start stays.
    if (!avatarString.empty()) PlayerPrefs::SetString("PlayerAvatar", avatarString);
  }
  co_await WaitForSeconds{3};
}

std::shared_ptr<Texture2D> UserDataInit::LoadTexture() {
  std::ifstream in(Application::persistentDataPath() + "/ProfileImage.png", std::ios::binary);
  if (!in) return nullptr;
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto texture = Texture2D::Create(2, 2);
  if (!texture->LoadImage(bytes)) return nullptr;
  return texture;
}

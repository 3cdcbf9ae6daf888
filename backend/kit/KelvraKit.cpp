/*
 * Keeps the player's sign-in state in the preferences and ties it to the request headers and the
 * push token. Sign-in and profile replies enter through the profile hook, which stores the
 * encrypted token, rebuilds the headers, saves the profile and forwards a waiting push token.
 * Signing out runs the other way: the server is told first, then the stored keys, headers and
 * cached files are cleared. Whether somebody is signed in is decided solely by a stored token that
 * decrypts to non-empty text.
 */
#include "backend/kit/KelvraKit.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "backend/data/AES.h"
#include "backend/transport/RequestHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"

namespace KelvraSDK {
namespace {

void RebuildHeaders(bool prediction) {
  // Without a RequestHelper instance this does nothing, so token changes still reach the
  // preferences.
  if (RequestHelper* helper = RequestHelper::Instance()) {
    helper->Init();
    if (prediction) helper->InitPredictionHeaders();
  }
}

}  // namespace

void KelvraKit::Awake() {
  // A second kit destroys its own object and returns before the GameID test, so a duplicate
  // without an id does not throw.
  if (KelvraKit* first = Instance(); first && first != this) {
    eng::DestroyImmediate(gameObject());
    return;
  }
  if (GameID == -1) throw std::logic_error("Kelvra GameID not set");
}

void KelvraKit::Start() {
  auto& push = eng::PushMessaging::Current();
  // The handler holds a Ref and tests it on each call instead of capturing this, so a token that
  // arrives after the kit is gone is ignored.
  eng::Ref<KelvraKit> self(this);
  tokenHandler_ = push.AddTokenReceived([self](const std::string& token) {
    if (KelvraKit* kit = self.get()) kit->OnTokenReceived(token);
  });
  push.EnsureDefaultApp();
  push.Subscribe(FCMTopic);
}

void KelvraKit::OnDestroy() {
  Singleton<KelvraKit>::OnDestroy();
  // Zero means no handler was registered, as for a duplicate whose Start never ran. The engine and
  // the push system are looked up with null tests because either may already be gone at shutdown.
  if (tokenHandler_ != 0)
    if (auto* engine = eng::Engine::currentOrNull())
      if (auto* push = engine->FindSystem<eng::PushMessaging>()) push->RemoveTokenReceived(tokenHandler_);
  tokenHandler_ = 0;
}

std::optional<std::string> KelvraKit::ReadStoredToken() {
  if (!eng::PlayerPrefs::HasKey(PREFS_SECRET_KEY)) return std::nullopt;
  try {
    return AES::Decrypt(eng::PlayerPrefs::GetString(PREFS_SECRET_KEY));
  } catch (const AES::Error&) {
    // A damaged value must not stop the game from starting: it reads as signed out.
    eng::PlayerPrefs::DeleteKey(PREFS_SECRET_KEY);
    eng::PlayerPrefs::Save();
    eng::Debug::LogWarning("The stored access token could not be read and was removed; signed out.");
    return std::nullopt;
  }
}

// Asking this decrypts the stored token, so a damaged value is removed as a side effect of the
// question.
bool KelvraKit::isAuthenticated() { return !GetAuthToken().empty(); }

std::string KelvraKit::GetAuthToken() { return ReadStoredToken().value_or(""); }

void KelvraKit::UpdateUserToken(const std::string& token) {
  eng::PlayerPrefs::SetString(PREFS_SECRET_KEY, AES::Encrypt(token));
  eng::PlayerPrefs::Save();
  RebuildHeaders(true);
}

void KelvraKit::UpdateProfileData(UserModel& Profile) {
  // A reply without a token leaves the stored one in place. The token is taken out first and then
  // cleared from the record, so the profile JSON saved below does not hold it in plain text.
  if (Profile.SecretKey && !Profile.SecretKey->empty()) UpdateUserToken(*Profile.SecretKey);
  Profile.SecretKey.reset();
  eng::PlayerPrefs::SetInt(PREFS_USER_ID, Profile.Id);
  eng::PlayerPrefs::SetString(PREFS_PROFILE_DATA, eng::DumpJson(Profile.ToJson()));
  eng::PlayerPrefs::Save();
  // A push token that arrived while nobody was signed in waits under this key. It is sent only
  // now, after the access token has been stored and the headers rebuilt.
  if (eng::PlayerPrefs::HasKey(PREFS_FCM_TOKEN)) {
    UpdateFcmToken(eng::PlayerPrefs::GetString(PREFS_FCM_TOKEN), true, true, false);
    eng::Debug::Log("The waiting push token was sent to the backend.");
  } else {
    eng::Debug::Log("No push token is stored.");
  }
}

std::optional<UserModel> KelvraKit::getLocalProfileData() { return UserModel::GetCurrentUser(); }

void KelvraKit::LogOut() {
  // The server forgets this sign-in's access token too, so a copy of it opens nothing later.
  // Sent with the headers of the sign-in it ends, before they are cleared; nobody waits for it.
  if (!GetAuthToken().empty()) {
    RequestBuilder builder = Core(Verb::POST, {"user", "logout"});
    builder.AddParam("GameKey", GameID);
    builder.Build<std::string>(true, false, false, nullptr);
  }
  for (const auto* key : {&PREFS_SECRET_KEY, &PREFS_PROFILE_DATA, &PREFS_USER_ID, &PREFS_CLOUD_DATA,
                          &PREFS_FCM_TOKEN})
    eng::PlayerPrefs::DeleteKey(*key);
  eng::PlayerPrefs::Save();
  // Must follow the key removal, so the headers are rebuilt from the signed-out state.
  RebuildHeaders(false);
  const std::filesystem::path data = getCacheDir();
  // With an error_code, missing files or failed deletions do not throw, and signing out still
  // completes.
  std::error_code ec;
  std::filesystem::remove(data / "GoogleAvatar.png", ec);
  std::filesystem::remove_all(data / "events", ec);
}

std::string KelvraKit::getCacheDir() { return eng::Application::persistentDataPath(); }

void KelvraKit::AddFCMReciever(eng::PushMessaging::MessageHandler reciever) {
  eng::PushMessaging::Current().AddMessageReceived(std::move(reciever));
}

void KelvraKit::OnTokenReceived(const std::string& token) {
  eng::Debug::Log("A push token was received.");
  // Without a sign-in there is no account to attach the token to, so it is stored for
  // UpdateProfileData to pick up; otherwise it is sent at once.
  if (GetAuthToken().empty()) {
    eng::PlayerPrefs::SetString(PREFS_FCM_TOKEN, token);
    eng::PlayerPrefs::Save();
    eng::Debug::Log("Nobody is signed in: the push token is kept until the next sign-in.");
    return;
  }
  UpdateFcmToken(token, true, true, false);
}

void KelvraKit::OnMessageReceived(const eng::PushMessage&) { eng::Debug::Log("TESTER: OnMessageReceived"); }

std::function<void(UserModel&)> KelvraKit::ProfileHook() {
  // The hook can outlive the kit while a request is under way; the Ref then yields null and the
  // profile is left untouched.
  eng::Ref<KelvraKit> self(this);
  return [self](UserModel& profile) {
    if (KelvraKit* kit = self.get()) kit->UpdateProfileData(profile);
  };
}

}  // namespace KelvraSDK

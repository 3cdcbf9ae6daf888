// The kit's account operations.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Application.h"

namespace KelvraSDK {
namespace {

// An identity goes under "Email" when it holds an "@", else under "Phone".
void AddEmailOrPhone(RequestBuilder& builder, const std::string& identity) {
  // The test is only for an "@", with no check of format: "a@b" goes out as "Email", "0912" as
  // "Phone", and an empty identity goes out as an empty "Phone".
  builder.AddParam(identity.find('@') != std::string::npos ? "Email" : "Phone", identity);
}

// Leaves the key out of the request altogether when the value is empty, so an optional field that
// was not given is absent instead of sent as an empty string. Fields the request must carry are
// added with AddParam directly.
void AddIfSet(RequestBuilder& builder, const char* key, const std::string& value) {
  if (!value.empty()) builder.AddParam(key, value);
}

// Cuts blanks and line breaks from both ends and keeps those in the middle. RecoverGuest uses it
// on a token before storing it.
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(blanks);
  // Empty or all-blank text has no first character to keep. Returning here also means the search
  // from the end in the next step must find something, so the length is at least 1.
  if (first == std::string::npos) return {};
  // Both positions are inclusive, hence the + 1: for "  ab " the first is 2 and the last is 3,
  // which gives a length of 2 and the text "ab".
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "1.05" gives 105: the version as a decimal number, times 100 in single precision, rounded to
// the nearest whole number (halves to even).
int PlatformVersion(const std::string& version) {
  // Single precision is part of the result, since the product below is rounded as a float before
  // it becomes a whole number.
  float value = 0;
  const char* end = version.data() + version.size();
  // from_chars ignores the locale, so the decimal separator is a dot on every device. It does not
  // skip leading blanks or accept a plus sign.
  auto [ptr, ec] = std::from_chars(version.data(), end, value);
  // A parse that stops early counts as a failure too: "1.0.5" reads as 1.0 and leaves ptr at the
  // second dot, so it throws instead of passing for version 1.0.
  if (ec != std::errc() || ptr != end)
    throw std::invalid_argument("the app version is not a decimal number: " + version);
  const float hundredfold = value * 100.0f;
  // Rounding comes before the cast because the cast alone cuts off the fraction: 1.05 as a float
  // times 100 lands just under 105 and would become 104. A tie such as "1.125" gives 112.5 and, in
  // the default rounding mode, ends as 112.
  return static_cast<int>(std::nearbyint(hundredfold));
}

}  // namespace

// Common start of the requests in this class: it sets the server kind, verb and path, and hands
// the builder back by value so that the caller can add its own parameters before Build.
RequestBuilder KelvraKit::Core(Verb verb, std::initializer_list<std::string> parts, KelvraServer kind) {
  RequestBuilder builder(kind);
  builder.Method(verb);
  // Parts are added in list order, so callers give the path from left to right, as in {"user",
  // "me"}.
  for (const auto& part : parts) builder.AddUrlPart(part);
  return builder;
}

// Identifies the player by the device identifier instead of an email or password. The nickname is
// sent even when empty, while Phone is left out when empty.
KelvraKit::Req<UserModel> KelvraKit::AnonymousLogin(const std::string& nickName,
                                                    KelvraGenericCallback<UserModel> callback,
                                                    const std::string& Phone, bool autoFire, bool forceRetry,
                                                    bool isVirtual) {
  // Path parts and parameter keys are passed on exactly as spelled in these methods, mixed case
  // included, so changing a spelling changes the request.
  RequestBuilder builder = Core(Verb::POST, {"user", "guestlogin"});
  builder.AddParam("GuestDeviceId", eng::SystemInfo::deviceUniqueIdentifier)
      .AddParam("Nickname", nickName)
      .AddParam("GameKey", GameID);
  AddIfSet(builder, "Phone", Phone);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// The address always goes under "Email", without the "@" test that Login applies, and "Browser" is
// a fixed value that the caller can't change.
KelvraKit::Req<UserModel> KelvraKit::LoginWithGoogle(const std::string& email, const std::string& oAuthToken,
                                                     const std::string& nickName,
                                                     KelvraGenericCallback<UserModel> callback, bool autoFire,
                                                     bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "googleoauth2"});
  builder.AddParam("Browser", "browser")
      .AddParam("OAuthToken", oAuthToken)
      .AddParam("Nickname", nickName)
      .AddParam("Email", email)
      .AddParam("GameKey", GameID);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// Accepts a phone number in the email argument as well, because AddEmailOrPhone picks the key from
// the content.
KelvraKit::Req<UserModel> KelvraKit::Login(const std::string& email, const std::string& password,
                                           KelvraGenericCallback<UserModel> callback, bool autoFire,
                                           bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "Login"});
  AddEmailOrPhone(builder, email);
  builder.AddParam("GameKey", GameID).AddParam("Password", password);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// Runs Login, not Register, so it posts to the login path and needs an account that already exists
// there. The request that Login returns is dropped, which leaves the callback as the caller's way
// to learn the outcome.
void KelvraKit::RegisterForToken(const std::string& email, const std::string& password,
                                 KelvraGenericCallback<UserModel> callback) {
  // The flags are autoFire, forceRetry and isVirtual, in that order. autoFire is true because no
  // caller gets the request to start it later.
  Login(email, password, std::move(callback), true, true, false);
}

// Unlike Login and Verify, this passes no ProfileHook() to Build, although it also yields a
// UserModel. The nickname is sent even when empty.
KelvraKit::Req<UserModel> KelvraKit::Register(const std::string& email, const std::string& password,
                                              const std::string& nickName, KelvraGenericCallback<UserModel> callback,
                                              bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "register"});
  AddEmailOrPhone(builder, email);
  builder.AddParam("GameKey", GameID).AddParam("Password", password).AddParam("Nickname", nickName);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends the code with the same identity rule as Register, so an account registered by phone is
// verified under "Phone" too. This call passes ProfileHook() to Build, which Register does not.
KelvraKit::Req<UserModel> KelvraKit::Verify(const std::string& ActivitionCode, const std::string& EmailOrPhone,
                                            KelvraGenericCallback<UserModel> callback, bool autoFire,
                                            bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "Verify"});
  AddEmailOrPhone(builder, EmailOrPhone);
  builder.AddParam("GameKey", GameID).AddParam("ActivitionCode", ActivitionCode);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// Sends the same parameters as Verify to a separate guest path, and builds the request without
// ProfileHook().
KelvraKit::Req<UserModel> KelvraKit::VerifyGuest(const std::string& ActivitionCode, const std::string& EmailOrPhone,
                                                 KelvraGenericCallback<UserModel> callback, bool autoFire,
                                                 bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "verifyguest"});
  AddEmailOrPhone(builder, EmailOrPhone);
  builder.AddParam("GameKey", GameID).AddParam("ActivitionCode", ActivitionCode);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// The request carries neither GameKey nor GuestDeviceId, so nothing among its parameters names the
// guest being upgraded. The nickname is optional here, and the result is a plain string, not a
// UserModel.
KelvraKit::Req<std::string> KelvraKit::UpgradeGuest(const std::string& PhoneOrEmail, const std::string& password,
                                                    const std::string& nickname,
                                                    KelvraGenericCallback<std::string> callback, bool autoFire,
                                                    bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "upgradeguest"});
  AddEmailOrPhone(builder, PhoneOrEmail);
  AddIfSet(builder, "Nickname", nickname);
  builder.AddParam("Password", password);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends only the identity. This is the counterpart of Register, while ResendVerifyCodeForUpgrade
// posts to the guest path, so the two are not interchangeable.
KelvraKit::Req<std::string> KelvraKit::ResendVerifyCodeRegister(const std::string& phoneOrEmail,
                                                                KelvraGenericCallback<std::string> callback,
                                                                bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "resendregisterCode"});
  AddEmailOrPhone(builder, phoneOrEmail);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Same single parameter as ResendVerifyCodeRegister, but for a guest who is being upgraded.
KelvraKit::Req<std::string> KelvraKit::ResendVerifyCodeForUpgrade(const std::string& phoneOrEmail,
                                                                  KelvraGenericCallback<std::string> callback,
                                                                  bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "resendguestCode"});
  AddEmailOrPhone(builder, phoneOrEmail);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Takes no new password: the request holds just the identity, under the key that AddEmailOrPhone
// picks.
KelvraKit::Req<std::string> KelvraKit::ResetPassword(const std::string& phoneOrEmail,
                                                     KelvraGenericCallback<std::string> callback, bool autoFire,
                                                     bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "resetpassword"});
  AddEmailOrPhone(builder, phoneOrEmail);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends the same GuestDeviceId and GameKey values as AnonymousLogin, so the lookup is tied to this
// device. The answer comes back as a string and is built without ProfileHook().
KelvraKit::Req<std::string> KelvraKit::RecoverAnonymous(KelvraGenericCallback<std::string> callback,
                                                        bool autoFire, bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "recoverguest"});
  builder.AddParam("GuestDeviceId", eng::SystemInfo::deviceUniqueIdentifier).AddParam("GameKey", GameID);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Sends no parameters, since the user is the one the auth token stands for. It returns null when
// there is no token, so callers must check the result before using it.
KelvraKit::Req<UserModel> KelvraKit::FetchProfileData(KelvraGenericCallback<UserModel> callback, bool autoFire,
                                                      bool forceRetry, bool isVirtual) {
  if (GetAuthToken().empty()) {
    // Reports the failure locally with the code 401 and builds no request. The callback runs
    // before this method returns, so a caller must be ready for it at once.
    if (callback) callback(false, std::nullopt, "not authenticated", 401);
    return nullptr;
  }
  return Core(Verb::GET, {"user", "me"})
      .Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// Takes a token the caller already holds and loads the profile for it. The three flags are unnamed
// and unused: the fetch runs with true, true, false whatever is passed.
void KelvraKit::RecoverGuest(const std::string& token, KelvraGenericCallback<UserModel> callback, bool, bool,
                             bool) {
  // The token must be set before the fetch, because FetchProfileData checks GetAuthToken() first
  // and gives up with 401 when it is empty. Trimming removes line breaks and blanks that a pasted
  // token may carry.
  UpdateUserToken(Trimmed(token));
  FetchProfileData(std::move(callback), true, true, false);
}

// Changes the nickname, the password or both in one request. It returns null when it has neither a
// nickname nor an old password to work with.
KelvraKit::Req<UserModel> KelvraKit::UpdateProfile(const std::string& nickname, const std::string& oldPassword,
                                                   const std::string& password,
                                                   KelvraGenericCallback<UserModel> callback, bool autoFire,
                                                   bool forceRetry, bool isVirtual) {
  // The new password does not count here: a call with only that argument is turned down through
  // the callback with code -1, and no request is built.
  if (nickname.empty() && oldPassword.empty()) {
    if (callback) callback(false, std::nullopt, "UpdateProfile needs a nickname or an old password", -1);
    return nullptr;
  }
  RequestBuilder builder = Core(Verb::POST, {"user", "updateprofile"});
  AddIfSet(builder, "Nickname", nickname);
  // The two passwords travel as a pair, decided by the old one. With a nickname alone, neither
  // password key is in the request.
  if (!oldPassword.empty()) builder.AddParam("OldPassword", oldPassword).AddParam("Password", password);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// The avatar string is passed on as given, with no check for an empty value.
KelvraKit::Req<UserModel> KelvraKit::UpdateAvatar(const std::string& avatar,
                                                  KelvraGenericCallback<UserModel> callback, bool autoFire,
                                                  bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "updateavatar"});
  builder.AddParam("Avatar", avatar);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// GameKey is filled from GameKeySetting here, where Login and Register use GameID. The three
// source fields are optional and independent of each other.
KelvraKit::Req<UserModel> KelvraKit::SteamLogin(const std::string& SteamId, const std::string& Nickname,
                                                KelvraGenericCallback<UserModel> callback,
                                                const std::string& SourcePlatform, const std::string& SourceChannel,
                                                const std::string& SourceVersion, bool autoFire, bool forceRetry,
                                                bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "steamlogin"});
  builder.AddParam("SteamId", SteamId).AddParam("Nickname", Nickname).AddParam("GameKey", GameKeySetting);
  AddIfSet(builder, "SourcePlatform", SourcePlatform);
  AddIfSet(builder, "SourceChannel", SourceChannel);
  // The argument SourceVersion is sent under the longer key "SourcePlatformVersion" as plain text.
  // It does not go through PlatformVersion, so "1.05" stays "1.05".
  AddIfSet(builder, "SourcePlatformVersion", SourceVersion);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// Mirrors SteamLogin, with its own path and "IdcId" as the identity key. A change to the shared
// source fields probably belongs in both methods.
KelvraKit::Req<UserModel> KelvraKit::IDCGamesLogin(const std::string& IDCId, const std::string& Nickname,
                                                   KelvraGenericCallback<UserModel> callback,
                                                   const std::string& SourcePlatform,
                                                   const std::string& SourceChannel,
                                                   const std::string& SourceVersion, bool autoFire,
                                                   bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "idclogin"});
  builder.AddParam("IdcId", IDCId).AddParam("Nickname", Nickname).AddParam("GameKey", GameKeySetting);
  AddIfSet(builder, "SourcePlatform", SourcePlatform);
  AddIfSet(builder, "SourceChannel", SourceChannel);
  AddIfSet(builder, "SourcePlatformVersion", SourceVersion);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// The game key comes from the caller instead of the kit's own settings, and the identity always
// goes under "Phone", with no "@" test.
KelvraKit::Req<UserModel> KelvraKit::MakeReady(const std::string& Phone, const std::string& Password,
                                               const std::string& GameKey, const std::string& sourceChannel,
                                               KelvraGenericCallback<UserModel> callback, bool autoFire,
                                               bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"user", "makeready"});
  builder.AddParam("Phone", Phone).AddParam("Password", Password).AddParam("GameKey", GameKey);
  // The channel switches the whole source group on: without it, none of the three keys is sent.
  // Platform and version are filled in here, not taken from the caller.
  if (!sourceChannel.empty()) {
    builder.AddParam("SourceChannel", sourceChannel)
        .AddParam("SourcePlatformVersion", PlatformVersion(eng::Application::version))
        .AddParam("SourcePlatform", "android");
  }
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// First step of the code login; ConfirmOTPCode is the second. The optional fields are each left
// out when empty.
KelvraKit::Req<std::string> KelvraKit::RequestOTPCode(const std::string& phoneOrEmail,
                                                      KelvraGenericCallback<std::string> callback,
                                                      const std::string& CurrentLanguage,
                                                      const std::string& sourcePlatform,
                                                      const std::string& sourceChannel,
                                                      const std::string& sourcePlatformVersion, bool autoFire,
                                                      bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"otp", "requestcode"});
  AddIfSet(builder, "SourcePlatform", sourcePlatform);
  AddIfSet(builder, "SourceChannel", sourceChannel);
  AddIfSet(builder, "SourcePlatformVersion", sourcePlatformVersion);
  AddIfSet(builder, "LanguageId", CurrentLanguage);
  // The identity is sent under "Phone" whatever it contains. ConfirmOTPCode uses the same key, so
  // both steps name the user in the same way.
  builder.AddParam("Phone", phoneOrEmail);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

// Second step of the code login: pass the same identity as to RequestOTPCode, plus the code the
// user received. This step yields the UserModel and passes ProfileHook() to Build, while the first
// yields only a string.
KelvraKit::Req<UserModel> KelvraKit::ConfirmOTPCode(const std::string& phoneOrEmail, const std::string& otpCode,
                                                    KelvraGenericCallback<UserModel> callback,
                                                    const std::string& CurrentLanguage,
                                                    const std::string& SourcePlatform,
                                                    const std::string& SourceChannel,
                                                    const std::string& SourceVersion, bool autoFire,
                                                    bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"otp", "confrimcode"});
  builder.AddParam("Phone", phoneOrEmail).AddParam("Code", otpCode);
  AddIfSet(builder, "SourcePlatform", SourcePlatform);
  AddIfSet(builder, "SourceChannel", SourceChannel);
  AddIfSet(builder, "SourcePlatformVersion", SourceVersion);
  AddIfSet(builder, "LanguageId", CurrentLanguage);
  return builder.Build<UserModel>(autoFire, forceRetry, isVirtual, std::move(callback), ProfileHook());
}

// Asks for a code through the "centralize" path, with the phone number as its only parameter.
// Language and source fields can be sent only through RequestOTPCode.
KelvraKit::Req<std::string> KelvraKit::OtpRequest(const std::string& phone,
                                                  KelvraGenericCallback<std::string> callback, bool autoFire,
                                                  bool forceRetry, bool isVirtual) {
  RequestBuilder builder = Core(Verb::POST, {"centralize", "otprequest"});
  builder.AddParam("Phone", phone);
  return builder.Build<std::string>(autoFire, forceRetry, isVirtual, std::move(callback));
}

}  // namespace KelvraSDK

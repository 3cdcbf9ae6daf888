/*
 * Converts the user record to and from JSON and looks up the record of the signed-in user. The
 * lookup needs a stored token and a stored user id first, then prefers CurrentUser, and only when
 * that is unset parses the profile text in PlayerPrefs.
 */
#include "backend/records/UserModel.h"

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace KelvraSDK {

std::optional<UserModel> UserModel::CurrentUser;

eng::Json UserModel::ToJson() const {
  eng::Json json = eng::Json::object();
  json["Id"] = Id;
  json["Nickname"] = Nickname;
  json["Username"] = Username;
  json["SecretKey"] = JsonMapper::Write(SecretKey);
  json["_Id"] = Id;
  json["_Nickname"] = Nickname;
  json["_SecretKey"] = JsonMapper::Write(SecretKey);
  return json;
}

// Both key forms land in the same field and the underscored one is read last, so it has the final
// say when the two differ.
void UserModel::FromJson(eng::JsonObjectReader& reader) {
  reader.Read("Id", Id);
  reader.Read("Nickname", Nickname);
  reader.Read("Username", Username);
  reader.Read("SecretKey", SecretKey);
  reader.Read("_Id", Id);
  reader.Read("_Nickname", Nickname);
  reader.Read("_SecretKey", SecretKey);
}

std::optional<UserModel> UserModel::GetCurrentUser() {
  if (KelvraKit::ReadStoredToken().value_or("").empty() ||
      !eng::PlayerPrefs::HasKey(KelvraKit::PREFS_USER_ID))
    return std::nullopt;
  // A CurrentUser with another id gives none and does not fall back to the stored text: Id 7
  // against a stored id of 8 returns nullopt.
  if (CurrentUser) {
    if (CurrentUser->Id == eng::PlayerPrefs::GetInt(KelvraKit::PREFS_USER_ID)) return CurrentUser;
    return std::nullopt;
  }
  std::string problem;
  auto user = JsonMapper::ReadText<UserModel>(
      eng::PlayerPrefs::GetString(KelvraKit::PREFS_PROFILE_DATA), &problem);
  if (!user) {
    // A damaged record must not take the game down; the next sign-in writes it again.
    eng::Debug::LogError("The stored profile record cannot be read: " + problem);
    return std::nullopt;
  }
  return user;
}

}  // namespace KelvraSDK

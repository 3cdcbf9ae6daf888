#pragma once
// The signed-in user as the backend returns it. The three underscored keys carry the same
// values again, as the stored record has always had them; reading takes either form.
#include <optional>
#include <string>

#include "backend/data/DbRecord.h"
#include "backend/data/JsonMapper.h"

namespace KelvraSDK {

class UserModel : public DbRecord<UserModel> {
 public:
  int Id = 0;
  std::string Nickname;
  std::string Username;
  // The access token a sign-in returns; null in every record the kit stores or hands out.
  std::optional<std::string> SecretKey;

  int _Id() const { return Id; }
  void _Id(int value) { Id = value; }
  const std::string& _Nickname() const { return Nickname; }
  void _Nickname(std::string value) { Nickname = std::move(value); }
  const std::optional<std::string>& _SecretKey() const { return SecretKey; }
  void _SecretKey(std::optional<std::string> value) { SecretKey = std::move(value); }

  eng::Json ToJson() const;
  void FromJson(eng::JsonObjectReader& reader);

  // The stored record of the signed-in user, or none (signed out, no user id, or no readable
  // record).
  static std::optional<UserModel> GetCurrentUser();
  // Never set by the game; when set, it stands in for the stored record of the same id.
  static std::optional<UserModel> CurrentUser;
};

}  // namespace KelvraSDK

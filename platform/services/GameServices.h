#pragma once
// The phone's game-services sign-in, as a local stand-in: a configuration (OAuth scopes, e-mail
// and ID-token requests), initialisation and activation, and authentication of the local user
// with a result callback run on the main thread in a later frame. A signed-in user offers the
// e-mail, an ID token and the display name.
//
// The ID tokens are compact JWS "header.payload.signature" (Base64url, no padding): header
// {"alg":"HS256","typ":"JWT"}, payload {"sub", "email", "name", "exp"}, and an HMAC-SHA256
// signature over "header.payload" with a secret shared with the local backend (its
// --id-token-secret). The secret is a setting; without one no token can be issued and
// sign-in fails.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace eng {

struct GameServicesConfiguration {
  std::vector<std::string> scopes;
  bool requestEmail = false;
  bool requestIdToken = false;

  class Builder;
};

class GameServicesConfiguration::Builder {
 public:
  Builder& AddOauthScope(std::string scope) {
    config_.scopes.push_back(std::move(scope));
    return *this;
  }
  Builder& RequestEmail() {
    config_.requestEmail = true;
    return *this;
  }
  Builder& RequestIdToken() {
    config_.requestIdToken = true;
    return *this;
  }
  GameServicesConfiguration Build() const { return config_; }

 private:
  GameServicesConfiguration config_;
};

class GameServices : public EngineSystem {
 public:
  using AuthenticateCallback = std::function<void(bool success, const std::string& error)>;

  // The running engine's service (made on first use).
  static GameServices& Current() { return Engine::current().System<GameServices>(); }

  // ---- settings: the account on this device and the stand-in's switches ----
  struct Account {
    std::string id;  // the provider's stable player id; empty: no account on the device
    std::string email;
    std::string displayName;
  };
  Account account;
  std::string idTokenSecret;         // shared with the backend; never logged
  std::int64_t idTokenLifetime = 3600;  // seconds
  bool signInFails = false;          // the user cancels or the provider refuses
  bool noNetwork = false;            // the provider cannot be reached
  // Unix seconds for the token's expiry; the system clock when empty.
  std::function<std::int64_t()> clock;

  // ---- the platform's calls ----
  void SetDebugLogEnabled(bool on) { debugLog_ = on; }
  bool debugLogEnabled() const { return debugLog_; }
  void InitializeInstance(const GameServicesConfiguration& configuration);
  void Activate() { activated_ = true; }
  bool activated() const { return activated_; }
  const GameServicesConfiguration& configuration() const { return configuration_; }

  bool IsAuthenticated() const { return signedIn_; }
  // Signs the local user in; the callback runs in a later frame's pre-update.
  void Authenticate(AuthenticateCallback callback);
  void SignOut();

  // Empty unless signed in (and, for the e-mail and the token, asked for in the configuration).
  std::string GetUserEmail() const;
  std::string GetIdToken() const { return signedIn_ ? idToken_ : std::string(); }
  std::string GetUserDisplayName() const { return signedIn_ ? account.displayName : std::string(); }

  // A token in the format above (also for tests of the backend's check).
  static std::string SignIdToken(const std::string& secret, const std::string& subject, const std::string& email,
                                 const std::string& name, std::int64_t expiresAt);

  void PreUpdate() override;
  int order() const override { return -89; }

 private:
  std::int64_t Now() const;

  bool debugLog_ = false;
  bool initialized_ = false;
  bool activated_ = false;
  bool signedIn_ = false;
  GameServicesConfiguration configuration_;
  std::string idToken_;
  std::vector<std::pair<AuthenticateCallback, std::pair<bool, std::string>>> pending_;
};

}  // namespace eng

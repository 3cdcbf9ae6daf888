/*
 * Plays the sign-in: InitializeInstance and Activate must both have run before Authenticate can
 * succeed. Authenticate settles the outcome at once, builds the ID token if the configuration asks
 * for one, and queues the callback, which PreUpdate runs later. So IsAuthenticated can already be
 * true before the caller has heard the result.
 */
#include "platform/services/GameServices.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include "platform/data/Base64.h"
#include "platform/data/Json.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Route.h"

namespace eng {
namespace {

// Bytes FB FF encode as "+/8=" in plain Base64 and leave here as "-_8".
std::string Base64Url(std::string_view bytes) {
  std::string text = Base64Encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return text;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &size))
    return {};
  // Built with an explicit size because the digest is raw bytes and may contain zeros.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

}  // namespace

std::string GameServices::SignIdToken(const std::string& secret, const std::string& subject,
                                      const std::string& email, const std::string& name, std::int64_t expiresAt) {
  Json payload = Json::object();
  payload["sub"] = subject;
  payload["email"] = email;
  payload["name"] = name;
  payload["exp"] = expiresAt;
  // The signature covers the encoded text, not the JSON, so the same string must be both signed
  // and sent.
  const std::string signedPart = Base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64Url(DumpJson(payload));
  return signedPart + "." + Base64Url(HmacSha256(secret, signedPart));
}

std::int64_t GameServices::Now() const {
  if (clock) return clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void GameServices::InitializeInstance(const GameServicesConfiguration& configuration) {
  configuration_ = configuration;
  initialized_ = true;
  if (debugLog_) Debug::Log("GameServices: initialised");
}

// The first test that fails gives the error text, so a service that is not activated reports that
// even when noNetwork is set too.
void GameServices::Authenticate(AuthenticateCallback callback) {
  std::pair<bool, std::string> result{false, {}};
  if (!initialized_ || !activated_) {
    result.second = "game services are not initialised and activated";
  } else if (noNetwork) {
    result.second = "network error: the game services cannot be reached";
  } else if (signInFails || account.id.empty()) {
    // A missing account outranks signInFails in the message when both apply.
    result.second = account.id.empty() ? "no game-services account on this device" : "sign-in was cancelled";
  } else if (configuration_.requestIdToken && idTokenSecret.empty()) {
    result.second = "no ID-token secret is set: no ID token can be issued";
  } else {
    // With the clock at 1000 and a lifetime of 3600 the token's "exp" is 4600.
    idToken_ = configuration_.requestIdToken
                   ? SignIdToken(idTokenSecret, account.id, account.email, account.displayName, Now() + idTokenLifetime)
                   : std::string();
    signedIn_ = true;
    result.first = true;
  }
  if (debugLog_) Debug::Log(std::string("GameServices: authenticate ") + (result.first ? "succeeded" : result.second));
  Route::Event(std::string("game-services: sign-in ") + (result.first ? "ok" : "failed (" + result.second + ")"));
  pending_.emplace_back(std::move(callback), std::move(result));
}

// Callbacks already queued are kept and still report the result they were given.
void GameServices::SignOut() {
  signedIn_ = false;
  idToken_.clear();
}

std::string GameServices::GetUserEmail() const {
  return signedIn_ && configuration_.requestEmail ? account.email : std::string();
}

void GameServices::PreUpdate() {
  // Taken out first, so a callback that calls Authenticate again adds to a fresh list, answered by
  // the next PreUpdate, and cannot disturb this loop.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& entry : pending) {
    auto& callback = entry.first;  // not a structured binding: clang before 16 cannot capture one
    auto& result = entry.second;
    if (!callback) continue;
    Engine::Guard("game-services callback", nullptr, [&] { callback(result.first, result.second); });
  }
}

}  // namespace eng

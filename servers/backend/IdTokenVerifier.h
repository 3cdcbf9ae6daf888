#pragma once
// Checks the ID token a game-services sign-in carries, so the backend never takes a player's
// identity on the client's word.
//
// The default, SharedSecretIdTokenVerifier, accepts what the local game-services stand-in
// issues: a compact JWS "header.payload.signature" (each part Base64url without padding)
// whose header is {"alg":"HS256"} and whose signature is HMAC-SHA256 over "header.payload"
// with a secret the stand-in and the backend share (the backend's --id-token-secret setting).
// The payload is {"sub": the player's stable id, "email", "name", "exp"}: "exp" (Unix seconds)
// is required, and the token is refused from then on. A real identity provider would plug in
// another IdTokenVerifier.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace srv {

struct IdTokenClaims {
  std::string subject;  // "sub"
  std::string email;
  std::string name;
};

class IdTokenVerifier {
 public:
  virtual ~IdTokenVerifier() = default;
  // The claims of a genuine, unexpired token; no value for anything else.
  virtual std::optional<IdTokenClaims> Verify(std::string_view idToken,
                                              std::int64_t nowUnixSeconds) const = 0;
};

class SharedSecretIdTokenVerifier final : public IdTokenVerifier {
 public:
  // An empty secret verifies nothing: game-services sign-in stays closed until one is set.
  explicit SharedSecretIdTokenVerifier(std::string secret) : secret_(std::move(secret)) {}
  std::optional<IdTokenClaims> Verify(std::string_view idToken,
                                      std::int64_t nowUnixSeconds) const override;

 private:
  std::string secret_;
};

// A token the default verifier accepts until expiresAt (for tests; without expiresAt it
// carries no "exp", which the verifier refuses).
std::string SignSharedSecretIdToken(std::string_view secret, const IdTokenClaims& claims,
                                    std::optional<std::int64_t> expiresAt = std::nullopt);

}  // namespace srv

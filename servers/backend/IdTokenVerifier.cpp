/*
 * Checks and issues compact HS256 tokens with OpenSSL's HMAC. Verify splits the token at its two
 * dots, recomputes the signature over the text before the second one, and parses the JSON only
 * once the signatures match; a check that fails gives no value. Signing goes through the same
 * Base64url and HMAC helpers, so both sides hash the same form of text.
 */
#include "servers/backend/IdTokenVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/Base64.h"
#include "platform/data/Json.h"

namespace srv {
namespace {

using Json = nlohmann::json;

// Tested before any hashing or decoding, so an oversized token costs only a length comparison.
constexpr std::size_t kMaxTokenBytes = 8192;

std::string Base64Url(std::string_view bytes) {
  std::string text = eng::Base64Encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return text;
}

std::optional<std::string> FromBase64Url(std::string_view part) {
  std::string text;
  text.reserve(part.size() + 3);
  for (char c : part) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain) text.push_back(c);
    else if (c == '-') text.push_back('+');
    else if (c == '_') text.push_back('/');
    else return std::nullopt;  // no padding, blanks or the standard alphabet's extras
  }
  // A last group of two or three characters holds one or two bytes, but a single one has only six
  // bits. A 32-byte digest comes as 43 characters, which leaves 3 and gets one '='.
  if (text.size() % 4 == 1) return std::nullopt;
  while (text.size() % 4 != 0) text.push_back('=');
  auto bytes = eng::Base64Decode(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Returns the raw digest bytes, not hex. Empty means the HMAC call failed, so Verify tests for
// that before comparing.
std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &size))
    return {};
  return std::string(reinterpret_cast<const char*>(digest), size);
}

// A text member, or "" when absent; no value when present with another type.
std::optional<std::string> TextClaim(const Json& payload, const char* key) {
  auto it = payload.find(key);
  if (it == payload.end()) return std::string();
  if (!it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<IdTokenClaims> SharedSecretIdTokenVerifier::Verify(std::string_view idToken,
                                                                 std::int64_t now) const {
  if (secret_.empty() || idToken.empty() || idToken.size() > kMaxTokenBytes) return std::nullopt;
  const auto firstDot = idToken.find('.');
  // Without a first dot this searches from 0 and finds none either. In "a.b.c" the dots are at 1
  // and 3; a third dot is refused.
  const auto secondDot = idToken.find('.', firstDot == std::string_view::npos ? 0 : firstDot + 1);
  if (firstDot == std::string_view::npos || secondDot == std::string_view::npos ||
      idToken.find('.', secondDot + 1) != std::string_view::npos)
    return std::nullopt;

  // The signature covers the encoded text as received; parsing and re-encoding the JSON could
  // change its bytes.
  const std::string_view signedPart = idToken.substr(0, secondDot);
  const auto signature = FromBase64Url(idToken.substr(secondDot + 1));
  const std::string expected = HmacSha256(secret_, signedPart);
  // Sizes must agree first, because CRYPTO_memcmp reads expected.size() bytes from both sides. Its
  // time does not depend on where they differ, so it does not show how much of a signature
  // matched.
  if (!signature || expected.empty() || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
    return std::nullopt;

  // Only now, with the signature known good, read what the parts say.
  const auto header = FromBase64Url(idToken.substr(0, firstDot));
  const auto payloadText = FromBase64Url(idToken.substr(firstDot + 1, secondDot - firstDot - 1));
  if (!header || !payloadText) return std::nullopt;
  const Json head = Json(eng::ParseJson(*header).value_or(eng::Json()));
  // The object test comes first because value() throws on other JSON types.
  if (!head.is_object() || head.value("alg", Json()) != "HS256") return std::nullopt;
  const Json payload = Json(eng::ParseJson(*payloadText).value_or(eng::Json()));
  if (!payload.is_object()) return std::nullopt;

  IdTokenClaims claims;
  auto sub = payload.find("sub");
  if (sub == payload.end() || !sub->is_string() || sub->get<std::string>().empty())
    return std::nullopt;
  claims.subject = sub->get<std::string>();
  // An absent email or name becomes empty, but one of another type refuses the whole token.
  auto email = TextClaim(payload, "email");
  auto name = TextClaim(payload, "name");
  if (!email || !name) return std::nullopt;
  claims.email = std::move(*email);
  claims.name = std::move(*name);
  // A token without an end would sign its holder in forever, however it leaked.
  auto exp = payload.find("exp");
  // The end is exclusive: with exp 1000 the token passes at 999 and is refused at 1000.
  if (exp == payload.end() || !exp->is_number() || exp->get<double>() <= static_cast<double>(now))
    return std::nullopt;
  return claims;
}

std::string SignSharedSecretIdToken(std::string_view secret, const IdTokenClaims& claims,
                                    std::optional<std::int64_t> expiresAt) {
  nlohmann::ordered_json payload = {
      {"sub", claims.subject}, {"email", claims.email}, {"name", claims.name}};
  if (expiresAt) payload["exp"] = *expiresAt;
  // dump() throws on claims that are not valid UTF-8.
  const std::string signedPart =
      Base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + Base64Url(payload.dump());
  return signedPart + "." + Base64Url(HmacSha256(secret, signedPart));
}

}  // namespace srv

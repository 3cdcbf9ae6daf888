/*
 * Turns text into Base64 cipher text and back for the stored preference values. The one-argument
 * forms take their password from KitPassword() and pass an empty salt and vector, which the
 * helpers below replace with the class defaults. The text forms wrap the byte forms, where the key
 * is derived and the cipher runs. Both directions must resolve the same password, salt and vector,
 * or the original text does not come back.
 */
#include "backend/data/AES.h"

#include "backend/kit/KelvraKit.h"
#include "platform/data/Base64.h"
#include "platform/data/Crypto.h"
#include "platform/text/Utf8.h"

namespace KelvraSDK {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The result is a view into the caller's text or AES::_SALT, so neither may change while it is in
// use.
std::string_view SaltOrDefault(std::string_view salt) {
  if (salt.empty()) salt = AES::_SALT;
  if (salt.size() < 8) throw std::invalid_argument("the salt must be at least 8 bytes");
  return salt;
}

std::string_view VectorOrDefault(std::string_view initialVector) {
  if (initialVector.empty()) initialVector = AES::_INITVECTOR;
  // CBC mixes the vector into the first block, so it must be exactly one block long, counted in
  // bytes.
  if (initialVector.size() != eng::kAesBlockSize)
    throw std::invalid_argument("the initialisation vector must be 16 bytes");
  return initialVector;
}

// The derivation runs all its iterations on every call, as no key is kept between calls.
std::vector<std::uint8_t> Key(std::string_view password, std::string_view salt) {
  return eng::Pbkdf2HmacSha1(Bytes(password), Bytes(salt), AES::kIterations, eng::kAes256KeySize);
}

}  // namespace

std::string AES::KitPassword() {
  if (!_PASSWORD.empty()) return _PASSWORD;
  KelvraKit* kit = KelvraKit::Instance();
  if (!kit) throw std::logic_error("the encrypted preference values need a live KelvraKit");
  // The id becomes decimal text: 42 gives "42", and an unset id gives "-1". Changing the id
  // changes the key, so values stored earlier no longer decrypt to their text.
  return std::to_string(kit->GameID);
}

std::string AES::Encrypt(std::string_view plainText) {
  return Encrypt(plainText, KitPassword(), {}, {});
}

std::string AES::Encrypt(std::string_view plainText, std::string_view password,
                         std::string_view salt, std::string_view initialVector) {
  return eng::Base64Encode(EncryptToBytes(plainText, password, salt, initialVector));
}

std::vector<std::uint8_t> AES::EncryptToBytes(std::string_view plainText, std::string_view password,
                                              std::string_view salt, std::string_view initialVector) {
  return EncryptToBytes(Bytes(plainText), password, salt, initialVector);
}

std::vector<std::uint8_t> AES::EncryptToBytes(std::span<const std::uint8_t> plainTextBytes,
                                              std::string_view password, std::string_view salt,
                                              std::string_view initialVector) {
  const auto iv = VectorOrDefault(initialVector);
  const auto key = Key(password, SaltOrDefault(salt));
  // Zero padding fills the last block: 5 bytes of text become 16 with 11 zeros. The padding
  // records no length, so zeros that end the text itself are also lost in the text form of
  // Decrypt.
  auto cipher = eng::Aes256CbcEncrypt(key, Bytes(iv), plainTextBytes, eng::CipherPadding::Zeros);
  if (!cipher) throw Error("encryption failed");
  return std::move(*cipher);
}

std::string AES::Decrypt(std::string_view cipherText) {
  return Decrypt(cipherText, KitPassword(), {}, {});
}

std::string AES::Decrypt(std::string_view cipherText, std::string_view password,
                         std::string_view salt, std::string_view initialVector) {
  // Checked before the text is decoded, so a wrong setting is reported as such even when the
  // cipher text is malformed too. The results are dropped because the byte form resolves both
  // again.
  VectorOrDefault(initialVector);
  SaltOrDefault(salt);
  // A "+" turned into a blank on the way still decodes.
  std::string text(cipherText);
  for (char& c : text)
    if (c == ' ') c = '+';
  auto bytes = eng::Base64Decode(text);
  if (!bytes) throw Error("the cipher text is not Base64");
  std::string plain = Decrypt(*bytes, password, salt, initialVector);
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

std::string AES::Decrypt(std::span<const std::uint8_t> cipherTextBytes, std::string_view password,
                         std::string_view salt, std::string_view initialVector) {
  const auto iv = VectorOrDefault(initialVector);
  const auto key = Key(password, SaltOrDefault(salt));
  if (cipherTextBytes.size() % eng::kAesBlockSize != 0)
    throw Error("the cipher text is not a whole number of blocks");
  // Zero bytes pass the block test above, since 0 % 16 is 0, and give empty text without running
  // the cipher.
  if (cipherTextBytes.empty()) return {};
  auto plain = eng::Aes256CbcDecrypt(key, Bytes(iv), cipherTextBytes, eng::CipherPadding::None);
  if (!plain) throw Error("decryption failed");
  return eng::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
}

}  // namespace KelvraSDK

#pragma once
// Encrypted preference values: AES-256-CBC with zero padding under a key derived with
// PBKDF2-HMAC-SHA1 (1000 iterations) from a password, by default the kit's game id. The
// cipher text is stored as Base64.
//
// This is obfuscation, not protection: the default key material is in every copy of the game.
// What keeps a stored token from other users is the preference file's mode (0600). A build
// that wants more sets its own key material below, before anything is stored.
//
// Data that cannot be decrypted (not Base64, not whole blocks) throws AES::Error; a salt or
// vector of the wrong size, or a one-argument call without a live kit, is a configuration
// fault (std::invalid_argument / std::logic_error). Nothing is ever logged here.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace KelvraSDK {

class AES {
 public:
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Settings: the key material of the one-argument forms. The password, when empty, is the
  // kit's game id; the default salt (at least 8 bytes) and vector (16 bytes) serve every form
  // given none. Every build must keep the values its stored preferences were written with.
  static inline std::string _PASSWORD;
  static inline std::string _SALT = "Qm4&hR2e";
  static inline std::string _INITVECTOR = "k7Dq2#Vm9B$r4Lx6";

  static constexpr std::uint32_t kIterations = 1000;

  static std::string Encrypt(std::string_view plainText);
  static std::string Encrypt(std::string_view plainText, std::string_view password,
                             std::string_view salt, std::string_view initialVector);
  static std::vector<std::uint8_t> EncryptToBytes(std::string_view plainText,
                                                  std::string_view password, std::string_view salt,
                                                  std::string_view initialVector);
  static std::vector<std::uint8_t> EncryptToBytes(std::span<const std::uint8_t> plainTextBytes,
                                                  std::string_view password, std::string_view salt,
                                                  std::string_view initialVector);

  static std::string Decrypt(std::string_view cipherText);
  // Trailing U+0000 characters removed.
  static std::string Decrypt(std::string_view cipherText, std::string_view password,
                             std::string_view salt, std::string_view initialVector);
  // As decoded, not trimmed.
  static std::string Decrypt(std::span<const std::uint8_t> cipherTextBytes,
                             std::string_view password, std::string_view salt,
                             std::string_view initialVector);

 private:
  static std::string KitPassword();
};

}  // namespace KelvraSDK

#pragma once
// Key derivation and the block cipher on OpenSSL.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr std::size_t kAesBlockSize = 16;
inline constexpr std::size_t kAes256KeySize = 32;

// PBKDF2 (RFC 2898) with HMAC-SHA1: `length` bytes of the derived stream. A longer request
// continues the same stream, so taking a key and then a vector one after the other from one
// derivation (as .NET's Rfc2898DeriveBytes.GetBytes does) equals one call for both lengths,
// split. iterations must be at least 1 (std::invalid_argument otherwise).
std::vector<std::uint8_t> Pbkdf2HmacSha1(std::span<const std::uint8_t> password,
                                         std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                         std::size_t length);
std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                         std::uint32_t iterations, std::size_t length);

enum class CipherPadding {
  // RFC 5652 / PKCS#7: always adds 1..16 bytes; checked and removed on decryption.
  Pkcs7,
  // Zero bytes up to the next block; nothing when the length is already whole blocks (so the
  // empty input stays empty). Decryption leaves the zeros in place, since they cannot be told
  // apart from zeros of the plain data: the caller trims what its format allows.
  Zeros,
  // Input must already be whole blocks; nothing is added or removed.
  None,
};

// AES-256-CBC. No value when the key is not 32 bytes, the vector not 16, the input is not
// whole blocks where the padding needs it (None on encryption, every mode on decryption), or
// the PKCS#7 padding found on decryption is not valid. Never throws for bad data.
std::optional<std::vector<std::uint8_t>> Aes256CbcEncrypt(std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> iv,
                                                          std::span<const std::uint8_t> plain,
                                                          CipherPadding padding = CipherPadding::Pkcs7);
std::optional<std::vector<std::uint8_t>> Aes256CbcDecrypt(std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> iv,
                                                          std::span<const std::uint8_t> cipher,
                                                          CipherPadding padding = CipherPadding::Pkcs7);

}  // namespace eng

/*
 * Derives keys with PBKDF2-HMAC-SHA1 and runs AES-256-CBC over whole buffers, both through
 * OpenSSL. Encryption and decryption meet in one routine that checks sizes and drives the cipher
 * context; their public functions settle block alignment and padding before calling it. The cipher
 * side reports failure as an empty optional, while key derivation throws. No state is kept between
 * calls.
 */
#include "platform/data/Crypto.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace eng {

namespace {

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Lets unique_ptr free the context on every early return of Run.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<std::vector<std::uint8_t>> Run(bool encrypt, std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> iv,
                                             std::span<const std::uint8_t> in, bool pkcs7) {
  if (key.size() != kAes256KeySize || iv.size() != kAesBlockSize) return std::nullopt;
  // OpenSSL takes lengths as int; the margin of one block keeps the padded output length within
  // int as well.
  if (in.size() > static_cast<std::size_t>(INT_MAX) - kAesBlockSize) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // OpenSSL pads by default, so the other modes must switch it off, after the init call has set
  // the cipher.
  EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
  // PKCS7 adds 1 to 16 bytes, so one spare block is enough: 16 bytes of plain text become 32, and
  // so do 20.
  std::vector<std::uint8_t> out(in.size() + kAesBlockSize);
  int n1 = 0;
  int n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, in.data(), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Writes the last block after the n1 bytes already out. When decrypting with PKCS7 the padding
  // is checked here, so a wrong key usually fails at this point; without it, a wrong key just
  // yields different bytes.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(n1) + static_cast<std::size_t>(n2));
  return out;
}

}  // namespace

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::span<const std::uint8_t> password,
                                         std::span<const std::uint8_t> salt, std::uint32_t iterations,
                                         std::size_t length) {
  if (iterations == 0 || iterations > static_cast<std::uint32_t>(INT_MAX))
    throw std::invalid_argument("PBKDF2 needs 1..INT_MAX iterations");
  if (password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX) ||
      length > static_cast<std::size_t>(INT_MAX))
    throw std::invalid_argument("PBKDF2 input too large");
  std::vector<std::uint8_t> out(length);
  // Nothing to derive, so OpenSSL is not called with an empty output.
  if (length == 0) return out;
  // OpenSSL wants non-null pointers even for empty inputs.
  static const std::uint8_t kEmpty = 0;
  const char* pass = password.empty() ? reinterpret_cast<const char*>(&kEmpty)
                                      : reinterpret_cast<const char*>(password.data());
  const unsigned char* saltPtr = salt.empty() ? &kEmpty : salt.data();
  if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), saltPtr, static_cast<int>(salt.size()),
                        static_cast<int>(iterations), EVP_sha1(), static_cast<int>(length), out.data()) != 1)
    throw std::runtime_error("PBKDF2 failed");  // only on an OpenSSL fault
  return out;
}

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                         std::uint32_t iterations, std::size_t length) {
  return Pbkdf2HmacSha1(Bytes(password), Bytes(salt), iterations, length);
}

std::optional<std::vector<std::uint8_t>> Aes256CbcEncrypt(std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> iv,
                                                          std::span<const std::uint8_t> plain,
                                                          CipherPadding padding) {
  switch (padding) {
    case CipherPadding::Pkcs7:
      return Run(true, key, iv, plain, true);
    case CipherPadding::None:
      if (plain.size() % kAesBlockSize != 0) return std::nullopt;
      return Run(true, key, iv, plain, false);
    case CipherPadding::Zeros: {
      // Whole blocks get no fill, unlike PKCS7, so empty input stays empty. Otherwise 20 bytes
      // grow to (20 / 16 + 1) * 16 = 32.
      if (plain.size() % kAesBlockSize == 0) return Run(true, key, iv, plain, false);
      std::vector<std::uint8_t> padded(plain.begin(), plain.end());
      padded.resize((plain.size() / kAesBlockSize + 1) * kAesBlockSize, 0);
      return Run(true, key, iv, padded, false);
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Aes256CbcDecrypt(std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> iv,
                                                          std::span<const std::uint8_t> cipher,
                                                          CipherPadding padding) {
  if (cipher.size() % kAesBlockSize != 0) return std::nullopt;
  // Only PKCS7 padding is removed. Zero fill stays in the result, as it cannot be told from zeros
  // in the data: 20 bytes encrypted with Zeros come back as 32. Empty input passes the check
  // above, then fails with PKCS7, which needs at least one block.
  return Run(false, key, iv, cipher, padding == CipherPadding::Pkcs7);
}

}  // namespace eng

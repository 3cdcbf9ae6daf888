/*
 * Checks key derivation and AES-256-CBC against fixed vectors and against command line tools run
 * on the same bytes. A tool's raw output is compared with ours, and the decrypting direction has
 * to give the input back. Tests that need a tool are skipped where it is not installed; the
 * vectors, sizes and failures need none. Unusable cipher input gives an empty optional, while an
 * iteration count of zero throws.
 */
#include "platform/data/Crypto.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "DataTestTools.h"

namespace {

using datatest::Bytes;
using datatest::FromHex;
using datatest::ToBytes;
using datatest::ToHex;
using eng::Aes256CbcDecrypt;
using eng::Aes256CbcEncrypt;
using eng::CipherPadding;
using eng::Pbkdf2HmacSha1;

TEST(Pbkdf2, Rfc6070Vectors) {
  struct Case {
    std::string password, salt;
    std::uint32_t iterations;
    std::size_t length;
    const char* hex;
  };
  // A derived block is 20 bytes, so the 25-byte case takes 5 bytes from a second one. The strings
  // with a zero byte inside are built with a length, since a plain literal would end at that byte.
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHex(Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length)), c.hex);
}

TEST(Pbkdf2, MatchesPythonAndLongerRequestsContinueTheStream) {
  if (!datatest::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  // Two output blocks and a part: key (32) then vector (16) from one stream.
  auto py = datatest::Run(
      "python3 -c \"import hashlib,sys; sys.stdout.write(hashlib.pbkdf2_hmac('sha1', b'481516', b'Qm4&hR2e', 1000, "
      "48).hex())\"");
  ASSERT_TRUE(py);
  const std::string expected(py->begin(), py->end());
  // 48 bytes take two whole blocks and 8 bytes of a third. A shorter request must be a prefix of a
  // longer one, so a key of 32 is the same whether or not the vector is drawn with it.
  const Bytes both = Pbkdf2HmacSha1("481516", "Qm4&hR2e", 1000, 48);
  EXPECT_EQ(ToHex(both), expected);
  const Bytes key = Pbkdf2HmacSha1("481516", "Qm4&hR2e", 1000, 32);
  EXPECT_EQ(key, Bytes(both.begin(), both.begin() + 32));
  EXPECT_TRUE(Pbkdf2HmacSha1("x", "12345678", 1, 0).empty());
  EXPECT_EQ(Pbkdf2HmacSha1("", "", 1, 20).size(), 20u);  // empty password and salt are legal
  EXPECT_THROW(Pbkdf2HmacSha1("x", "12345678", 0, 32), std::invalid_argument);
}

Bytes Key() { return FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"); }
Bytes Iv() { return ToBytes("k7Dq2#Vm9B$r4Lx6"); }

TEST(Aes256Cbc, MatchesTheOpensslTool) {
  if (!datatest::HaveTool("openssl")) GTEST_SKIP() << "openssl tool missing";
  datatest::TempDir dir;
  const std::string tool = "openssl enc -aes-256-cbc -K " + ToHex(Key()) + " -iv " + ToHex(Iv());
  // The lengths lie on and beside the 16-byte block edge: empty, one short, exact, one over, and
  // several blocks with a partial one.
  for (std::size_t n : {0, 1, 15, 16, 17, 100}) {
    const Bytes plain = datatest::RandomBytes(n, static_cast<std::uint32_t>(n) + 1);
    datatest::WriteFile(dir.File("plain"), plain);

    auto pkcs7 = datatest::Run(tool + " -in " + dir.File("plain"));
    ASSERT_TRUE(pkcs7);
    EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), plain), *pkcs7) << n;
    EXPECT_EQ(Aes256CbcDecrypt(Key(), Iv(), *pkcs7), plain) << n;

    // Zero padding is plain CBC over the zero-filled input; none at all on whole blocks.
    Bytes zeroFilled = plain;
    // Rounds up to whole blocks: 1 and 16 give 16, 17 gives 32, 100 gives 112, and 0 stays 0.
    zeroFilled.resize((n + 15) / 16 * 16, 0);
    datatest::WriteFile(dir.File("zeros"), zeroFilled);
    auto raw = datatest::Run(tool + " -nopad -in " + dir.File("zeros"));
    ASSERT_TRUE(raw);
    auto zeros = Aes256CbcEncrypt(Key(), Iv(), plain, CipherPadding::Zeros);
    ASSERT_TRUE(zeros);
    EXPECT_EQ(*zeros, *raw) << n;
    EXPECT_EQ(zeros->size(), zeroFilled.size());
    // Decrypting does not strip the zeros, which cannot be told from zeros in the data; a caller
    // that needs the original length has to know it.
    EXPECT_EQ(Aes256CbcDecrypt(Key(), Iv(), *zeros, CipherPadding::Zeros), zeroFilled) << n;
    EXPECT_EQ(Aes256CbcDecrypt(Key(), Iv(), *zeros, CipherPadding::None), zeroFilled) << n;
  }
}

TEST(Aes256Cbc, KeyFromPbkdf2ThenZeroPaddedCipherMatchesTools) {
  // The chain the preference values use: key from the derived stream, zero padding.
  if (!datatest::HaveTool("openssl") || !datatest::HaveTool("python3")) GTEST_SKIP() << "tools missing";
  datatest::TempDir dir;
  const Bytes key = Pbkdf2HmacSha1("481516", "Qm4&hR2e", 1000, 32);
  const Bytes plain = ToBytes("token-0123456789-abcdef");  // 23 bytes: one zero-padded block more
  Bytes filled = plain;
  filled.resize(32, 0);
  datatest::WriteFile(dir.File("p"), filled);
  auto keyHex = datatest::Run(
      "python3 -c \"import hashlib,sys; sys.stdout.write(hashlib.pbkdf2_hmac('sha1', b'481516', b'Qm4&hR2e', 1000, "
      "32).hex())\"");
  ASSERT_TRUE(keyHex);
  auto expected = datatest::Run("openssl enc -aes-256-cbc -nopad -K " + std::string(keyHex->begin(), keyHex->end()) +
                                " -iv " + ToHex(Iv()) + " -in " + dir.File("p"));
  ASSERT_TRUE(expected);
  // Ours gets the 23 unfilled bytes and the tool the 32 filled ones, so equality shows that the
  // padding is done inside.
  EXPECT_EQ(Aes256CbcEncrypt(key, Iv(), plain, CipherPadding::Zeros), *expected);
}

TEST(Aes256Cbc, PaddingSizes) {
  const Bytes b16(16, 'a');
  const Bytes b17(17, 'a');
  EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), {}, CipherPadding::Zeros)->size(), 0u);
  EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), b16, CipherPadding::Zeros)->size(), 16u);
  EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), b17, CipherPadding::Zeros)->size(), 32u);
  // PKCS#7 adds 1 to 16 bytes, so whole blocks grow by one more block: 0 becomes 16 and 16 becomes
  // 32.
  EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), {})->size(), 16u);
  EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), b16)->size(), 32u);
  EXPECT_EQ(Aes256CbcEncrypt(Key(), Iv(), b16, CipherPadding::None)->size(), 16u);
  EXPECT_EQ(Aes256CbcDecrypt(Key(), Iv(), {}, CipherPadding::None)->size(), 0u);
}

TEST(Aes256Cbc, FailuresGiveNoValue) {
  const Bytes plain = ToBytes("some plain text");
  const Bytes cipher = *Aes256CbcEncrypt(Key(), Iv(), plain);

  // Blocks whose last byte is no valid PKCS#7 pad (0, 17) or whose pad bytes disagree.
  Bytes badPad0(16, 'x');
  badPad0[15] = 0;
  Bytes badPad17(16, 'x');
  badPad17[15] = 17;
  Bytes badPadMix(16, 'x');
  badPadMix[15] = 3;
  badPadMix[14] = 3;
  // Encrypting with no padding keeps the crafted last bytes as they are. The same cipher text then
  // opens with None and fails with PKCS#7, which pins the failure on the pad check: 17 is longer
  // than a block, and a pad of 3 needs three equal bytes where only two are.
  for (const Bytes* inner : {&badPad0, &badPad17, &badPadMix}) {
    const Bytes c = *Aes256CbcEncrypt(Key(), Iv(), *inner, CipherPadding::None);
    EXPECT_FALSE(Aes256CbcDecrypt(Key(), Iv(), c));
    EXPECT_TRUE(Aes256CbcDecrypt(Key(), Iv(), c, CipherPadding::None));
  }

  EXPECT_FALSE(Aes256CbcDecrypt(Key(), Iv(), Bytes(cipher.begin(), cipher.end() - 1)));  // not whole blocks
  EXPECT_FALSE(Aes256CbcDecrypt(Key(), Iv(), Bytes(15, 0), CipherPadding::None));
  EXPECT_FALSE(Aes256CbcDecrypt(Key(), Iv(), {}));  // PKCS#7 needs at least one block
  EXPECT_FALSE(Aes256CbcEncrypt(Key(), Iv(), Bytes(15, 0), CipherPadding::None));
  const Bytes shortKey(31, 1);
  const Bytes shortIv(15, 1);
  // Wrong lengths give no value rather than being cut or filled.
  EXPECT_FALSE(Aes256CbcEncrypt(shortKey, Iv(), plain));
  EXPECT_FALSE(Aes256CbcEncrypt(Key(), shortIv, plain));
  EXPECT_FALSE(Aes256CbcDecrypt(shortKey, Iv(), cipher));
  EXPECT_FALSE(Aes256CbcDecrypt(Key(), shortIv, cipher));
}

}  // namespace

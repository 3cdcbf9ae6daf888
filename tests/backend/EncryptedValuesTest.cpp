// The encrypted preference values: a known vector against Python's hashlib and the openssl
// tool, the zero padding's edges, and the failures.
#include <gtest/gtest.h>

#include <string>

#include "backend/data/AES.h"
#include "backend/kit/KelvraKit.h"
#include "platform/data/DataTestTools.h"
#include "support/EngineFixture.h"

namespace {

using KelvraSDK::AES;

// Checks the cipher against a result computed without the kit's code: Python derives the key,
// openssl encrypts the same bytes, and the two base64 texts must match exactly. This pins the
// stored format, because any change to the derivation, mode or padding would make existing values
// unreadable.
TEST(AesValues, KnownVectorMatchesHashlibAndOpenssl) {
  if (!datatest::HaveTool("openssl") || !datatest::HaveTool("python3")) GTEST_SKIP() << "tools missing";
  const std::string plain = "token-0123456789-abcdef";  // 23 bytes: zero-padded to 32
  datatest::TempDir dir;
  datatest::Bytes filled(plain.begin(), plain.end());
  // With -nopad, openssl accepts whole 16-byte blocks only, so the test adds the zeros itself.
  filled.resize(32, 0);
  datatest::WriteFile(dir.File("plain"), filled);
  auto keyHex = datatest::Run(
      "python3 -c \"import hashlib,sys; sys.stdout.write(hashlib.pbkdf2_hmac('sha1', b'4711', "
      "b'Qm4&hR2e', 1000, 32).hex())\"");
  ASSERT_TRUE(keyHex);
  auto expected = datatest::Run("openssl enc -aes-256-cbc -nopad -K " +
                                std::string(keyHex->begin(), keyHex->end()) + " -iv " +
                                datatest::ToHex(datatest::ToBytes("k7Dq2#Vm9B$r4Lx6")) + " -in " +
                                dir.File("plain") + " | openssl base64 -A");
  ASSERT_TRUE(expected);
  const std::string cipher = AES::Encrypt(plain, "4711", "", "");
  EXPECT_EQ(cipher, std::string(expected->begin(), expected->end()));
  EXPECT_EQ(AES::Decrypt(cipher, "4711", "", ""), plain);
}

// A text that already fills its blocks gets no extra one: 16 bytes stay 16, which is 24 base64
// characters, while 17 bytes grow to 32, which is 44. The last case is four letters of two bytes
// each, so 8 bytes fill up to 16.
TEST(AesValues, ZeroPaddingEdges) {
  struct Case {
    std::string plain;
    std::size_t cipherChars;
  };
  for (const Case& c : {Case{"", 0}, Case{std::string(16, 'a'), 24}, Case{std::string(17, 'a'), 44},
                        Case{"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 24}}) {
    const std::string cipher = AES::Encrypt(c.plain, "4711", "", "");
    EXPECT_EQ(cipher.size(), c.cipherChars) << c.plain;
    EXPECT_EQ(AES::Decrypt(cipher, "4711", "", ""), c.plain);
  }
  // Sixteen bytes are five groups of three and one left over, and a single leftover byte ends in
  // two "=".
  EXPECT_TRUE(AES::Encrypt(std::string(16, 'a'), "4711", "", "").ends_with("=="));
  // Trailing NULs cannot be told from the padding: they go.
  EXPECT_EQ(AES::Decrypt(AES::Encrypt(std::string("ab\0\0", 4), "4711", "", ""), "4711", "", ""), "ab");
  // The vector is fixed, so a text always encrypts the same.
  EXPECT_EQ(AES::Encrypt("same", "4711", "", ""), AES::Encrypt("same", "4711", "", ""));
}

TEST(AesValues, BlanksStandForPlusSigns) {
  std::string cipher;
  // Not every cipher text contains a plus sign, so the loop tries new texts until one does.
  for (int i = 0; cipher.find('+') == std::string::npos; ++i)
    cipher = AES::Encrypt("value " + std::to_string(i), "4711", "", "");
  // Taken from the untouched cipher text, so the final check compares the two spellings of the
  // same data.
  const std::string plain = AES::Decrypt(cipher, "4711", "", "");
  for (char& c : cipher)
    if (c == '+') c = ' ';
  EXPECT_EQ(AES::Decrypt(cipher, "4711", "", ""), plain);
}

TEST(AesValues, BadInputAndBadSettingsFail) {
  EXPECT_THROW(AES::Decrypt("not base64 !!", "4711", "", ""), AES::Error);
  EXPECT_THROW(AES::Decrypt("QUJD", "4711", "", ""), AES::Error);  // 3 bytes: not whole blocks
  // Unusable settings raise a different exception from unreadable data: "short" has 5 characters
  // and "not16bytes" has 10, where the vector needs 16.
  EXPECT_THROW(AES::Encrypt("x", "4711", "short", ""), std::invalid_argument);
  EXPECT_THROW(AES::Encrypt("x", "4711", "", "not16bytes"), std::invalid_argument);
  // Another password decrypts to something else, undetected.
  EXPECT_NE(AES::Decrypt(AES::Encrypt("secret", "4711", "", ""), "4712", "", ""), "secret");
}

using AesKitValues = testsupport::EngineTest;

TEST_F(AesKitValues, TheOneArgumentFormsUseTheKitsGameId) {
  // Must come before the kit is created, since the short form takes its password from the kit's
  // game id.
  EXPECT_THROW(AES::Encrypt("x"), std::logic_error);  // no kit
  engine().BeginBuild();
  auto* kit = eng::GameObject::Create("kit")->AddComponent<KelvraSDK::KelvraKit>();
  kit->GameID = 4711;
  engine().EndBuild();
  EXPECT_EQ(AES::Encrypt("token"), AES::Encrypt("token", "4711", "", ""));
  EXPECT_EQ(AES::Decrypt(AES::Encrypt("token")), "token");
  EXPECT_EQ(AES::Decrypt(""), "");
}

TEST_F(AesKitValues, ThePasswordIsASettingWhoseEmptyDefaultIsTheGameId) {
  engine().BeginBuild();
  eng::GameObject::Create("kit")->AddComponent<KelvraSDK::KelvraKit>()->GameID = 4711;
  engine().EndBuild();
  const std::string stored = AES::Encrypt("token");  // as written by every earlier build
  // The setting is static and would reach later tests, so it has to be cleared again below. The
  // EXPECT checks in between do not end the test when they fail, so the clearing still runs.
  AES::_PASSWORD = "build-own-password";
  EXPECT_EQ(AES::Encrypt("token"), AES::Encrypt("token", "build-own-password", "", ""));
  EXPECT_NE(AES::Decrypt(stored), "token");
  AES::_PASSWORD.clear();
  EXPECT_EQ(AES::Decrypt(stored), "token");
}

}  // namespace

#include "platform/data/Base64.h"

#include <gtest/gtest.h>

#include "DataTestTools.h"

namespace {

using datatest::Bytes;
using datatest::ToBytes;
using eng::Base64Decode;
using eng::Base64Encode;

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, coded] : cases) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), coded);
    auto back = Base64Decode(coded);
    ASSERT_TRUE(back) << coded;
    EXPECT_EQ(*back, ToBytes(plain));
  }
}

TEST(Base64, MatchesPythonOnEveryLengthAndByte) {
  if (!datatest::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
  datatest::TempDir dir;
  // Lengths 0..40 cover every tail case; the 256-byte block every byte value (both "+" and "/").
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  std::vector<Bytes> inputs{all};
  for (std::size_t n = 0; n <= 40; ++n) inputs.push_back(datatest::RandomBytes(n, static_cast<std::uint32_t>(n)));
  for (std::size_t i = 0; i < inputs.size(); ++i) datatest::WriteFile(dir.File("in" + std::to_string(i)), inputs[i]);
  // One interpreter for all inputs: one line of Base64 each.
  auto py = datatest::Run("python3 -c \"import base64,sys\nfor i in range(" + std::to_string(inputs.size()) +
                          "): print(base64.b64encode(open(sys.argv[1] + '/in%d' % i,'rb').read()).decode())\" " +
                          dir.File(""));
  ASSERT_TRUE(py);
  std::vector<std::string> lines(1);
  for (auto c : *py) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(static_cast<char>(c));
  }
  ASSERT_EQ(lines.size(), inputs.size() + 1);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(Base64Encode(inputs[i]), lines[i]) << "length " << inputs[i].size();
    EXPECT_EQ(Base64Decode(lines[i]), inputs[i]);
  }
}

TEST(Base64, SkipsWhitespaceAnywhere) {
  for (const char* text : {"Zm9v\r\nYmFy", " Zm9vYmFy ", "Z m 9 v\tY m F y", "Zm9vYg=\n=", "\n"}) {
    auto back = Base64Decode(text);
    ASSERT_TRUE(back) << text;
  }
  EXPECT_EQ(*Base64Decode("Zm9v\r\nYmFy"), ToBytes("foobar"));
  EXPECT_EQ(*Base64Decode("Zm9vYg=\n="), ToBytes("foob"));
  EXPECT_TRUE(Base64Decode("\n")->empty());
}

TEST(Base64, RejectsMalformedText) {
  for (const char* text : {
           "Zm9",        // not whole groups
           "Zm9vY",      // ditto
           "Zm=v",       // "=" in the middle
           "Z===",       // three pads
           "====",       // nothing but pads
           "Zg==Zg==",   // pad before more data
           "Zm9v!A==",   // outside the alphabet
           "Zm9v-_==",   // URL-safe alphabet is not ours
           "Zm9v\vYmFy", // vertical tab is not skipped
       }) {
    EXPECT_FALSE(Base64Decode(text)) << text;
  }
  // A blank is skipped, never read as "+": the caller that needs that swaps them first.
  EXPECT_FALSE(Base64Decode("a b="));
}

}  // namespace

#include "platform/data/Bzip2.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "DataTestTools.h"

namespace {

using datatest::Bytes;
using datatest::ToBytes;
using eng::Bzip2Compress;
using eng::Bzip2Decompress;
using eng::Bzip2DecompressPrefix;

Bytes Text(std::size_t n) {
  // Compressible but not trivial: words with a counter in them.
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i) s += "road piece " + std::to_string(i % 977) + "; ";
  s.resize(n);
  return ToBytes(s);
}

TEST(Bzip2, EmptyInputIsTheStandardEmptyStream) {
  // bz2.compress(b"") in Python: header for level 9, then the end-of-stream marker and CRC 0.
  const Bytes expected = datatest::FromHex("425a683917724538509000000000");
  EXPECT_EQ(Bzip2Compress({}), expected);
  auto back = Bzip2Decompress(expected, 0);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->empty());
}

TEST(Bzip2, HeaderNamesTheBlockSize) {
  const Bytes data = Text(1000);
  auto nine = Bzip2Compress(data);
  ASSERT_GE(nine.size(), 4u);
  EXPECT_EQ(std::string(nine.begin(), nine.begin() + 4), "BZh9");
  auto one = Bzip2Compress(data, 1);
  EXPECT_EQ(std::string(one.begin(), one.begin() + 4), "BZh1");
  EXPECT_EQ(Bzip2Decompress(one, data.size()), data);
  EXPECT_THROW(Bzip2Compress(data, 0), std::invalid_argument);
  EXPECT_THROW(Bzip2Compress(data, 10), std::invalid_argument);
}

TEST(Bzip2, InteroperatesWithTheBzip2Tool) {
  if (!datatest::HaveTool("bzip2")) GTEST_SKIP() << "bzip2 tool missing";
  datatest::TempDir dir;
  // Sizes around the 900 kB block boundary make the stream span two blocks.
  for (std::size_t n : {std::size_t{1}, std::size_t{5000}, std::size_t{950000}}) {
    Bytes data = Text(n);
    if (n == 5000) data = datatest::RandomBytes(n, 7);  // incompressible

    // Ours -> tool.
    datatest::WriteFile(dir.File("ours.bz2"), Bzip2Compress(data));
    auto viaTool = datatest::Run("bzip2 -dc " + dir.File("ours.bz2"));
    ASSERT_TRUE(viaTool) << n;
    EXPECT_EQ(*viaTool, data) << n;

    // Tool -> ours.
    datatest::WriteFile(dir.File("plain"), data);
    auto packed = datatest::Run("bzip2 -9c " + dir.File("plain"));
    ASSERT_TRUE(packed);
    EXPECT_EQ(Bzip2Decompress(*packed, data.size()), data) << n;
  }
}

TEST(Bzip2, DecodesStreamsOneAfterAnother) {
  Bytes a = Bzip2Compress(ToBytes("first,"));
  Bytes b = Bzip2Compress(ToBytes("second"));
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(Bzip2Decompress(a, 100), ToBytes("first,second"));
  // The prefix reader stops at the first stream's end.
  EXPECT_EQ(Bzip2DecompressPrefix(a, 100), ToBytes("first,"));
}

TEST(Bzip2, OutputLimitIsExact) {
  const Bytes data = Text(70000);  // more than one internal chunk
  const Bytes packed = Bzip2Compress(data);
  EXPECT_EQ(Bzip2Decompress(packed, data.size()), data);
  EXPECT_FALSE(Bzip2Decompress(packed, data.size() - 1));
  EXPECT_FALSE(Bzip2Decompress(packed, 0));
}

TEST(Bzip2, BadInputGivesNoValue) {
  const Bytes data = Text(20000);
  const Bytes packed = Bzip2Compress(data);

  Bytes truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
  Bytes noEnd(packed.begin(), packed.end() - 1);
  Bytes crc = packed;
  crc[10] ^= 0x01;  // inside the first block's CRC
  Bytes body = packed;
  body[body.size() / 2] ^= 0x55;
  Bytes trailing = packed;
  trailing.push_back(0);
  const Bytes notBz = ToBytes("BZx9 not a stream");
  const Bytes badLevel = ToBytes("BZh0AAAAAAAA");

  const std::pair<const char*, const Bytes*> cases[] = {
      {"empty", nullptr},       {"truncated", &truncated}, {"last byte gone", &noEnd}, {"block crc", &crc},
      {"body", &body},          {"trailing junk", &trailing}, {"magic", &notBz},       {"level", &badLevel},
  };
  for (auto [name, bytes] : cases) {
    const Bytes in = bytes ? *bytes : Bytes{};
    EXPECT_FALSE(Bzip2Decompress(in, 1 << 20)) << name;
  }
  // The prefix reader fails too when the damage comes before the bytes it wants.
  EXPECT_FALSE(Bzip2DecompressPrefix(truncated, data.size()));
  EXPECT_FALSE(Bzip2DecompressPrefix(notBz, 0));
  EXPECT_FALSE(Bzip2DecompressPrefix({}, 0));
}

TEST(Bzip2, PrefixReadsUpToCountOrStreamEnd) {
  const Bytes data = Text(3000);
  Bytes packed = Bzip2Compress(data);
  EXPECT_EQ(Bzip2DecompressPrefix(packed, 10), Bytes(data.begin(), data.begin() + 10));
  EXPECT_EQ(Bzip2DecompressPrefix(packed, data.size()), data);
  // Asking for more than the stream holds gives what it holds.
  EXPECT_EQ(Bzip2DecompressPrefix(packed, data.size() + 500), data);
  // A huge count costs nothing up front (the largest there is: a shift past 32 bits would be
  // zero where size_t has 32).
  EXPECT_EQ(Bzip2DecompressPrefix(packed, std::numeric_limits<std::size_t>::max()), data);
  // Bytes after the stream are not looked at.
  packed.insert(packed.end(), {'x', 'y', 'z'});
  EXPECT_EQ(Bzip2DecompressPrefix(packed, data.size() + 1), data);
  auto none = Bzip2DecompressPrefix(packed, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace

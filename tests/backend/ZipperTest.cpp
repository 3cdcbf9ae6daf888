// Packed text: the layout checked with the bzip2 tool, the bounds on the announced length, and
// the file operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "backend/data/Zipper.h"
#include "platform/data/Base64.h"
#include "platform/data/Bzip2.h"
#include "platform/data/DataTestTools.h"

namespace {

using KelvraSDK::Zipper;
using datatest::Bytes;

std::string Pack(std::int32_t length, const Bytes& stream) {
  const auto raw = static_cast<std::uint32_t>(length);
  Bytes packed = {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
                  static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 24)};
  packed.insert(packed.end(), stream.begin(), stream.end());
  return eng::Base64Encode(packed);
}

struct Version {
  float HeadVersion = 0;
  std::string BanMessage;
  KELVRA_JSON_FIELDS(HeadVersion, BanMessage)
};

TEST(Zipper, LayoutMatchesTheBzip2Tool) {
  if (!datatest::HaveTool("bzip2")) GTEST_SKIP() << "bzip2 tool missing";
  datatest::TempDir dir;
  const std::string persian = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xAF\xD9\x86\xDB\x8C\xD8\xA7";
  for (const std::string& text : {std::string(), persian, std::string(5000, 'x') + "end"}) {
    auto decoded = eng::Base64Decode(Zipper::ZipString(text));
    ASSERT_TRUE(decoded && decoded->size() >= 8);
    const std::uint32_t length = (*decoded)[0] | (*decoded)[1] << 8 | (*decoded)[2] << 16 | (*decoded)[3] << 24;
    EXPECT_EQ(length, text.size());  // bytes, not characters
    EXPECT_EQ(std::string(decoded->begin() + 4, decoded->begin() + 8), "BZh9");
    datatest::WriteFile(dir.File("ours.bz2"), Bytes(decoded->begin() + 4, decoded->end()));
    auto viaTool = datatest::Run("bzip2 -dc " + dir.File("ours.bz2"));
    ASSERT_TRUE(viaTool);
    EXPECT_EQ(std::string(viaTool->begin(), viaTool->end()), text);

    // And the other way: the tool's stream behind our length unpacks.
    datatest::WriteFile(dir.File("plain"), Bytes(text.begin(), text.end()));
    auto toolStream = datatest::Run("bzip2 -9c " + dir.File("plain"));
    ASSERT_TRUE(toolStream);
    EXPECT_EQ(Zipper::UnzipString(Pack(static_cast<std::int32_t>(text.size()), *toolStream)), text);
  }
}

TEST(Zipper, TheAnnouncedLengthIsBounded) {
  const Bytes stream = eng::Bzip2Compress(datatest::ToBytes("hello world"));
  struct Case {
    std::string packed;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {Pack(11, stream), "hello world"},
      {Pack(5, stream), "hello"},         // a shorter length takes the first bytes only
      {Pack(12, stream), std::nullopt},   // a stream shorter than its length is an error
      {Pack(-1, stream), std::nullopt},
      {Pack(0x7fffffff, stream), std::nullopt},  // above the limit, nothing is allocated
      {Pack(11, datatest::ToBytes("not bzip2 at all")), std::nullopt},
      {eng::Base64Encode(Bytes{1, 0, 0}), std::nullopt},  // no room for the length
      {"***", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    auto text = Zipper::UnzipString(c.packed, &error);
    EXPECT_EQ(text, c.text) << c.packed;
    EXPECT_EQ(error.empty(), c.text.has_value()) << error;
  }
}

TEST(Zipper, AnOversizedPackedTextIsAClearErrorAtAFewMiB) {
  // Real payloads: one right at the bound unpacks, one byte more is refused before decoding.
  const std::string atLimit(Zipper::maxUnpackedBytes, 'a');
  EXPECT_EQ(Zipper::UnzipString(Zipper::ZipString(atLimit)), atLimit);
  std::string error;
  EXPECT_FALSE(Zipper::UnzipString(Zipper::ZipString(atLimit + "a"), &error));
  EXPECT_EQ(error, "the packed length 4194305 is above the limit of 4194304 bytes");
  // A few hundred characters that would unpack to 64 MiB.
  const std::string bomb = Zipper::ZipString(std::string(64u << 20, 'z'));
  EXPECT_LT(bomb.size(), 1000u);
  EXPECT_FALSE(Zipper::UnzipString(bomb, &error));
  EXPECT_EQ(error, "the packed length 67108864 is above the limit of 4194304 bytes");
}

TEST(Zipper, RecordsAndFiles) {
  datatest::TempDir dir;
  const std::string packed = Zipper::ZipString(R"({"HeadVersion":1.5,"BanMessage":"","Extra":3})");
  auto version = Zipper::LoadData<Version>(packed);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->HeadVersion, 1.5f);

  // A missing file is no value and no error; a byte-order mark is skipped only when read as text.
  std::string error = "untouched";
  EXPECT_FALSE(Zipper::LoadDataFromFile<Version>(dir.File("missing"), false, &error));
  EXPECT_EQ(error, "");
  datatest::WriteFile(dir.File("bom"), datatest::ToBytes("\xEF\xBB\xBF" + packed));
  EXPECT_TRUE(Zipper::LoadDataFromFile<Version>(dir.File("bom"), false));
  EXPECT_FALSE(Zipper::LoadDataFromFile<Version>(dir.File("bom"), true, &error));
  EXPECT_NE(error, "");

  ASSERT_TRUE(Zipper::SaveObject(dir.File("saved"), Version{2.5f, "ban"}));
  EXPECT_EQ(Zipper::LoadDataFromFile<Version>(dir.File("saved"), true)->BanMessage, "ban");
  ASSERT_TRUE(Zipper::UnzipAndSaveFile(dir.File("saved"), dir.File("plain.txt")));
  EXPECT_EQ(datatest::ReadFile(dir.File("plain.txt")), datatest::ToBytes(R"({"HeadVersion":2.5,"BanMessage":"ban"})"));

  // Unpacking comes first: a bad text writes nothing.
  EXPECT_FALSE(Zipper::UnzipAndSaveData(dir.File("never"), "not packed"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("never")));
}

}  // namespace

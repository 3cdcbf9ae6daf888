/*
 * Checks the stored form of the offline profile: Save writes a record to the file at repoPath(),
 * and Load turns that file back into a record or into nothing. The tests save and reload whole
 * records, inspect the raw bytes, or put bytes of their own into the file before calling Load.
 * Saving goes by way of a neighbouring .tmp path, which must be gone after a success and whose
 * failure must leave the old file as it was. The last test reads the same stream through
 * ProfilePrint, whose JSON follows the record's member order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>


#include "platform/data/Nrbf.h"
#include "platform/engine/Debug.h"
#include "shell/profile/OfflineProfile.h"
#include "shell/profile/OfflineProfileStream.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

using LocalProfileFile = testsupport::EngineTest;

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes() {
  std::ifstream in(OfflineProfile::repoPath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const std::vector<std::uint8_t>& bytes) {
  // Truncating matters because the damaged cases are written one after another: a short one must
  // not keep the tail of a longer one before it.
  std::ofstream out(OfflineProfile::repoPath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(LocalProfileFile, AFreshRecordSavesAndLoadsWithItsDefaultsAndNullTexts) {
  OfflineProfile fresh;
  ASSERT_TRUE(fresh.Save());
  auto back = OfflineProfile::Load();
  ASSERT_TRUE(back);
  // A new record starts out dirty, and the flag is stored with it, so it is still set after
  // loading.
  EXPECT_TRUE(back->isDirty);
  EXPECT_EQ(1, back->Setting.Language);
  EXPECT_TRUE(back->Setting.Music && back->Setting.Sound);
  EXPECT_FALSE(back->PlayerNickName->LocalValue.has_value());
  EXPECT_FALSE(back->PlayerAvatar->LocalValue.has_value());
  auto batch = back->Batch();
  // The 19 parameters are the 22 keys listed in the print tool's test, less "$class", "Setting"
  // and "isDirty". The loop then compares them by index, which pins their order too.
  ASSERT_EQ(19u, batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(fresh.Batch()[i]->parameter, batch[i]->parameter);
  EXPECT_FALSE(std::filesystem::exists(OfflineProfile::repoPath() + ".tmp"));
}

TEST_F(LocalProfileFile, ValuesPreparedValuesAndALongAvatarComeBackUnchanged) {
  OfflineProfile r;
  // The opposite of a new record's flag, so the check after loading shows that the flag is read
  // and not just left at its default.
  r.isDirty = false;
  r.Coin->LocalValue = 1234;
  r.TotalDistOnline->LocalValue = 12.75f;
  r.PlayerNickName->LocalValue = "Rider [b]one[/b]";
  // The format stores a string's length seven bits to a byte. 300,000 lies between 16,384 and
  // 2,097,151, so its length takes three bytes.
  r.PlayerAvatar->LocalValue = std::string(300000, 'A');
  r.Setting.RotationRate = 0.5f;
  r.OnlineRunTries->LocalValue = 9;
  // Gives each parameter a prepared update value besides its LocalValue, so that both have to
  // survive the trip.
  for (auto& p : r.Batch()) p->SetUpdateValue(KelvraSDK::ParameterOperationEnum::Replace, -1);
  ASSERT_TRUE(r.Save());
  auto back = OfflineProfile::Load();
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->isDirty);
  EXPECT_EQ(1234, back->Coin->LocalValue);
  EXPECT_FLOAT_EQ(12.75f, back->TotalDistOnline->LocalValue);
  EXPECT_EQ("Rider [b]one[/b]", back->PlayerNickName->LocalValue);
  EXPECT_EQ(r.PlayerAvatar->LocalValue, back->PlayerAvatar->LocalValue);
  EXPECT_FLOAT_EQ(0.5f, back->Setting.RotationRate);
  EXPECT_EQ(9, back->OnlineRunTries->LocalValue);
  EXPECT_EQ(r.Coin->GetUpdateValue(), back->Coin->GetUpdateValue());
  EXPECT_EQ(r.PlayerNickName->GetUpdateValue(), back->PlayerNickName->GetUpdateValue());
  // Saved again, the bytes are the same: nothing is lost or reordered on the way.
  EXPECT_EQ(OfflineProfileStream::Write(r), OfflineProfileStream::Write(*back));
}

// The stream's shape as the format's reference writer gives it, byte for byte at the start:
// the header record, then the library record of the game's classes.
TEST_F(LocalProfileFile, TheFileStartsWithTheHeaderAndLibraryRecordsAndNamesTheKnownClasses) {
  OfflineProfile r;
  ASSERT_TRUE(r.Save());
  const auto bytes = FileBytes();
  // Record type 0, then four little-endian 32-bit integers: root id 1, header id -1, and the
  // version numbers 1 and 0. That makes 17 bytes, so the next record begins at bytes[17].
  const std::vector<std::uint8_t> header = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
  // Must stay an assertion that stops the test: std::equal and bytes[17] below would read past the
  // end of a shorter file.
  ASSERT_GT(bytes.size(), header.size() + 2);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  EXPECT_EQ(12, bytes[17]);  // BinaryLibrary
  EXPECT_EQ(11, bytes.back());  // MessageEnd
  const std::string text(bytes.begin(), bytes.end());
  for (const char* name : {"OfflineProfile", "ProfileSetting", "IParameter+Value", "value__",
                           "KelvraSDK.Parameter`1[[System.Int32, mscorlib", "KelvraSDK.ParameterNameEnum"})
    EXPECT_NE(std::string::npos, text.find(name)) << name;
  // Each parameter class (Int32, Single, String) is described once; later objects of it point
  // at that description.
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // A description repeated for each object would give 19 here, one for each parameter.
  EXPECT_EQ(3u, count("IParameter+Value"));
}

// Bad files of every kind read as no record.
TEST_F(LocalProfileFile, DamagedForeignAndWrongShapedFilesReadAsNoRecord) {
  OfflineProfile r;
  const auto good = OfflineProfileStream::Write(r);
  std::vector<std::vector<std::uint8_t>> bad;
  bad.push_back({});                                                    // empty
  bad.emplace_back(good.begin(), good.begin() + good.size() / 2);       // cut short
  // A fixed seed produces the same noise on every run, so a failure can be repeated.
  std::mt19937 random(5);
  std::vector<std::uint8_t> noise(4096);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  bad.push_back(noise);  // random bytes
  {
    // A string claiming 2 GiB.
    std::vector<std::uint8_t> huge(good.begin(), good.begin() + 17);
    // Record type 6 is a string, and 2 is its object id. The length follows, seven bits to a byte
    // with the lowest first: the four 0x80 bytes add nothing, and 0x08 gives 8 << 28, which is
    // 2,147,483,648. The stream ends there, without a single character of the string.
    for (std::uint8_t b : {6, 2, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x08}) huge.push_back(b);
    bad.push_back(huge);
  }
  {
    // Another root class.
    auto other = std::make_shared<NrbfObject>("SomethingElse", OfflineProfileStream::kLibrary);
    // The stream is well formed and even has a member the real record has; it is the root object
    // that must be turned down.
    other->Add("isDirty", NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean), true);
    bad.push_back(NrbfWrite(NrbfValue(other)));
  }
  {
    // A member of the wrong type: Coin's value as a string.
    auto model = OfflineProfileStream::ToModel(r);
    auto coin = model->Get("Coin").object();
    // Type and value are changed together, so the model still agrees with itself and the mismatch
    // is met when the file is read.
    coin->members[0].type = NrbfMemberType::String();
    coin->members[0].value = NrbfValue("12");
    coin->className = "KelvraSDK.Parameter`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
                      "PublicKeyToken=b77a5c561934e089]]X";  // the layout differs, so the class must too
    bad.push_back(NrbfWrite(NrbfValue(model)));
  }
  {
    // A parameter field holding another parameter.
    auto model = OfflineProfileStream::ToModel(r);
    // The stream stays well formed here too, so the reader has to compare the parameter it finds
    // with the field it sits in.
    model->Find("Coin")->value = model->Get("PlayerRank");
    bad.push_back(NrbfWrite(NrbfValue(model)));
  }
  // The case number follows the order above: 0 empty, 1 cut short, 2 noise, 3 oversized string, 4
  // other root class, 5 wrong member type, 6 swapped parameter.
  for (std::size_t i = 0; i < bad.size(); ++i) {
    WriteFile(bad[i]);
    EXPECT_FALSE(OfflineProfile::Load()) << "case " << i;
  }
}

TEST_F(LocalProfileFile, ASaveThatCannotWriteLogsOnceAndKeepsTheOldFileAndTheRecord) {
  OfflineProfile r;
  r.Coin->LocalValue = 5;
  ASSERT_TRUE(r.Save());
  // The temporary file's place is taken by a folder: no write there succeeds, even as root.
  std::filesystem::create_directory(OfflineProfile::repoPath() + ".tmp");
  r.Coin->LocalValue = 6;
  LogCapture log;
  EXPECT_FALSE(r.Save());
  EXPECT_FALSE(r.Save());  // the same fault again: no second line
  std::filesystem::remove(OfflineProfile::repoPath() + ".tmp");
  EXPECT_EQ(1, log.Count("The profile could not be saved"));
  EXPECT_EQ(6, r.Coin->LocalValue);
  auto back = OfflineProfile::Load();
  ASSERT_TRUE(back);
  // The failed saves changed neither side: the file still holds the 5 of the first save, and the
  // record in memory holds the 6 set since.
  EXPECT_EQ(5, back->Coin->LocalValue);
  r.Remove();
  EXPECT_FALSE(std::filesystem::exists(OfflineProfile::repoPath()));
}

}  // namespace

#include "shell/tools/ProfilePrint.h"

namespace {

TEST_F(LocalProfileFile, ThePrintToolListsTheRecordsMembersInFileOrder) {
  OfflineProfile r;
  r.Coin->LocalValue = 77;
  const auto bytes = OfflineProfileStream::Write(r);
  Json json = ProfilePrint::Stream(bytes);
  ASSERT_TRUE(json.is_object());
  std::vector<std::string> keys;
  for (auto& [key, value] : json.items()) keys.push_back(key);
  const std::vector<std::string> expected = {
      "$class",       "Setting",          "isDirty",         "NickNameCounter", "Coin",          "PlayerRank",
      "SpeedRecord",  "SplashSession",    "RegisterMode",    "Count1st",        "Count2nd",      "Count3rd",
      "LoseTimes",    "PlayerNickName",   "PlayerLevel",     "OnlineScore",     "OfflineHighScore",
      "OnlineTotalScore", "TotalDistOnline", "MostDistOnline", "PlayerAvatar",  "OnlineRunTries"};
  // The expected list is not alphabetical, so this comparison holds only while Json keeps its keys
  // in the order they were added.
  EXPECT_EQ(expected, keys);
  EXPECT_EQ(77, json["Coin"]["LocalValue"]);
  EXPECT_EQ(21, json["Coin"]["parameter"]);
  EXPECT_TRUE(json["PlayerNickName"]["LocalValue"].is_null());
  std::string problem;
  EXPECT_TRUE(ProfilePrint::IsLoadableProfile(bytes, &problem)) << problem;
  // Three bytes are no valid stream. The tool reports that as an "error" member in its result.
  EXPECT_TRUE(ProfilePrint::Stream(std::vector<std::uint8_t>{1, 2, 3}).contains("error"));
}

}  // namespace

// The shared records: short keys, the stored user record's two forms, and start values.
#include <gtest/gtest.h>

#include "backend/data/JsonMapper.h"
#include "backend/records/ClubExtraData.h"
#include "backend/records/EventBody.h"
#include "backend/records/IpClass.h"
#include "backend/records/MergedLeaderBoardItemModel.h"
#include "backend/records/PlayerData.h"
#include "backend/records/ProfileSetting.h"
#include "backend/records/Score.h"
#include "backend/records/UserModel.h"
#include "platform/engine/Debug.h"

namespace {

using KelvraSDK::JsonMapper;

// Moves records between JSON text and fields in both directions, then checks what a newly made
// record starts with. Reads go through JsonMapper::ReadText, whose result is tested before it is
// dereferenced. Writes go through ToJson and DumpJson, and comparing the whole dumped string also
// fixes the names and order of the members. The tests share no state, so they can run in any
// order.
TEST(Records, PlayerDataUsesShortKeys) {
  const std::string text = R"({"Lvl":3,"GV":"1.2","INV":true,"DI":"x","AI":2})";
  auto data = JsonMapper::ReadText<PlayerData>(text);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Level, 3);
  EXPECT_EQ(data->GameVersion, "1.2");
  EXPECT_TRUE(data->Invited);
  EXPECT_EQ(data->DeviceId, "x");
  EXPECT_EQ(data->AvatarId, 2);
  EXPECT_EQ(eng::DumpJson(data->ToJson()), text);
  IpClass ip;
  ip.As = "AS1";
  EXPECT_EQ(ip.ToJson()["as"], "AS1");
}

TEST(Records, UserModelStoresBothFormsAndReadsEither) {
  KelvraSDK::UserModel user;
  user.Id = 7;
  user.Nickname = "n";
  user.Username = "u";
  // A member that was not set is written as null rather than left out. Username has no underscored
  // twin.
  EXPECT_EQ(eng::DumpJson(user.ToJson()),
            R"({"Id":7,"Nickname":"n","Username":"u","SecretKey":null,"_Id":7,"_Nickname":"n","_SecretKey":null})");
  auto plain = JsonMapper::ReadText<KelvraSDK::UserModel>(R"({"Id":7,"Nickname":"n","Username":"u"})");
  auto stored = JsonMapper::ReadText<KelvraSDK::UserModel>(eng::DumpJson(user.ToJson()));
  ASSERT_TRUE(plain && stored);
  // The plain text has three members and the stored one seven, so equal dumps show that both fill
  // the same fields.
  EXPECT_EQ(eng::DumpJson(plain->ToJson()), eng::DumpJson(stored->ToJson()));
}

TEST(Records, ReadingSkipsNullsAndUnknownMembersAndFailsOnWrongTypes) {
  auto page = JsonMapper::ReadText<KelvraSDK::MergedLeaderBoardItemModel>(
      R"({"MyRank":null,"MyPoint":5,"Other":1,"LeaderBoardPoints":[{"Rank":1,"UserId":"9","Point":5}]})");
  ASSERT_TRUE(page);
  // The null leaves MyRank at its start value of 0 and does not fail the read.
  EXPECT_EQ(page->MyRank, 0);
  EXPECT_EQ(page->MyPoint, 5);
  ASSERT_EQ(page->LeaderBoardPoints.size(), 1u);
  EXPECT_EQ(page->LeaderBoardPoints[0].UserId, "9");
  std::string problem;
  EXPECT_FALSE(JsonMapper::ReadText<KelvraSDK::MergedLeaderBoardItemModel>(R"({"MyRank":"first"})", &problem));
  // The problem text has to name the member that failed.
  EXPECT_NE(problem.find("MyRank"), std::string::npos);
}

TEST(Records, StartValuesAndEventPrizeNormalising) {
  EXPECT_EQ(ClubExtraData{}.puckId, -1);
  ProfileSetting settings;
  EXPECT_TRUE(settings.Music && settings.Sound);
  EXPECT_EQ(settings.Language, 1);
  KelvraSDK::Score score("Prm1", "120");
  EXPECT_EQ(score.ParameterKey, "Prm1");
  EXPECT_EQ(score.Point, "120");
  EXPECT_GT(score.Timestamp, 1'500'000'000);
  EXPECT_EQ(score.SendStatus, static_cast<int>(KelvraSDK::Score::Status::PEND));

  struct Case {
    const char* key;
    SourceType source;
    bool logged;
  };
  // The key matches in capitals or mixed case, while the unmatched "gem" gives None and one log
  // line.
  for (const Case& c : {Case{"COIN", SourceType::Coin, false}, Case{"Medal", SourceType::Medal, false},
                        Case{"gem", SourceType::None, true}}) {
    eng::LogCapture log;
    KelvraSDK::EventBody prize;
    prize.Init(1, c.key, "Title", "10", "Mission");
    EXPECT_EQ(prize.PrizeSourceId, c.source) << c.key;
    // The title comes from the fifth argument, not from "Title".
    EXPECT_EQ(prize.EventTitle, "Mission");
    EXPECT_EQ(log.Count("PrizeSourceId is set to None"), c.logged ? 1 : 0);
  }
}

}  // namespace

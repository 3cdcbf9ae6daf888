/*
 * Checks the profile tab: the pie chart of race results, the way the cache's counts reach the
 * offline profile and the chart, and the statistics texts. The tests build their objects in code,
 * run frames so that the components start, and then read wedges, labels and texts. A cache that is
 * to supply values has to exist before the tab starts. The cached nickname is static, so it is
 * cleared after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas/Image.h"
#include "scenes/templates/ProfileTab.h"
#include "scenes/templates/UiParts.h"
#include "shell/UserDataInit.h"
#include "shell/profile/PieGraph.h"
#include "shell/support/ShellFixture.h"

using namespace eng;

namespace {

class ProfilePage : public testsupport::ShellTest {
 public:
  void TearDown() override {
    UserDataInit::playerNickName.clear();
    ShellTest::TearDown();
  }
  ProfileMenu* BuildTab() {
    engine().BeginBuild();
    GameObject* canvas = GameObject::Create("Canvas");
    scenes::MakeOverlayCanvas(canvas, 0);
    ProfileMenu* menu = scenes::BuildProfileTab(*canvas);
    engine().EndBuild();
    return menu;
  }
  PieGraph* Pie() { return FindObjectOfType<PieGraph>(); }
  UserDataInit* Cache() {
    engine().BeginBuild();
    auto* cache = GameObject::Create("Cache")->AddComponent<UserDataInit>();
    engine().EndBuild();
    return cache;
  }
  bool BuildProfile() {
    std::optional<bool> answer;
    Profile::Instance().Build([&](bool ok) { answer = ok; });
    // The result is false both when the build fails and when no answer arrives before WaitFor
    // gives up.
    return WaitFor([&] { return answer.has_value(); }) && *answer;
  }
};

TEST_F(ProfilePage, APlayerWithNoResultsSeesFourWedgesOfFortyThirtyTwentyAndTenPercent) {
  BuildTab();
  Frames(2);
  PieGraph* pie = Pie();
  ASSERT_TRUE(pie);
  ASSERT_EQ(pie->wedges().size(), 4u);
  // Without results the wedge values are 4, 3, 2 and 1. Divided by their sum of 10 they give these
  // fills.
  const float fills[] = {0.4f, 0.3f, 0.2f, 0.1f};
  float a = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    Image* wedge = pie->wedges()[i]->GetComponent<Image>();
    EXPECT_NEAR(wedge->fillAmount(), fills[i], 1e-6) << i;
    EXPECT_EQ(wedge->color(), pie->colors[i]) << i;
    // Each wedge is turned back by the share of those before it: 0, -144, -252 and -324 degrees.
    // Its label points to the middle of the wedge, half its own share further: -72, -198, -288 and
    // -342. Comparing rotations by the angle between them makes -252 and 108 count as equal.
    EXPECT_NEAR(Quaternion::Angle(wedge->transform()->localRotation(), Quaternion::Euler(0, 0, a)), 0, 0.01) << i;
    const float mid = a - 180 * fills[i];
    EXPECT_NEAR(Quaternion::Angle(pie->texts[i]->transform()->rotation(), Quaternion::Euler(0, 0, mid)), 0, 0.01) << i;
    a -= 360 * fills[i];
  }
}

TEST_F(ProfilePage, AnUnfilledCacheLeavesTheStoredResultCountsAlone) {
  Profile::Instance().Offline = std::make_shared<OfflineProfile>();
  Profile::Instance().Offline->Count1st->LocalValue = 5;
  Profile::Instance().Offline->LoseTimes->LocalValue = 3;
  Cache();
  BuildTab();
  Frames(2);
  // The cache was never filled, so its counts mean nothing yet; copying them would wipe out the
  // stored 5 and 3.
  EXPECT_EQ(Profile::Instance().Offline->Count1st->LocalValue, 5);
  EXPECT_EQ(Profile::Instance().Offline->LoseTimes->LocalValue, 3);
  EXPECT_EQ(Pie()->wedgeValues(), (std::array<int, 4>{4, 3, 2, 1}));
}

TEST_F(ProfilePage, AFilledCachesCountsGoIntoTheProfileAndTheWedges) {
  {
    OfflineProfile r;
    r.Count1st->LocalValue = 5;
    r.Count3rd->LocalValue = 2;
    // The record has to be on disk before BuildProfile, which loads it.
    ASSERT_TRUE(r.Save());
  }
  GameObject* services = MakeServices();
  ASSERT_TRUE(SignInAsGuest());
  auto* cache = services->AddComponent<UserDataInit>();
  ASSERT_TRUE(BuildProfile());
  ASSERT_TRUE(WaitFor([&] { return cache->filled(); }));
  // Differs from the stored 5, so the 6 expected below can only have come from the cache.
  cache->count1st = 6;  // a race won since
  BuildTab();
  Frames(2);
  EXPECT_EQ(Profile::Instance().Offline->Count1st->LocalValue, 6);
  EXPECT_EQ(Profile::Instance().Offline->Count3rd->LocalValue, 2);
  // The counts are added to the base values 4, 3, 2 and 1: two third places raise the second wedge
  // from 3 to 5, and six wins raise the last from 1 to 7.
  EXPECT_EQ(Pie()->wedgeValues(), (std::array<int, 4>{4, 5, 2, 7}));
}

TEST_F(ProfilePage, TheStatisticsShowFromTheCacheAndAMissingTextIsSkipped) {
  UserDataInit* cache = Cache();
  cache->mostDistOnline = 12.3456;
  cache->totalDistOnline = 0.5;
  cache->onlineTotalScore = 5400;
  cache->onlineHighScore = 900;
  cache->playerLevel = 2;
  UserDataInit::playerNickName = "Rider";
  ProfileMenu* menu = BuildTab();
  menu->nickName->setText("editor text");
  Frames(2);
  EXPECT_EQ(menu->nickName->text(), "editor text");  // outside an online race nothing is filled

  Destroy(menu->speedRecord->gameObject());
  // The destroyed text is gone after this frame, so Init meets a missing field and still has to
  // fill the others.
  Frames(1);
  menu->Init();
  EXPECT_EQ(menu->nickName->text(), "Rider");
  EXPECT_EQ(menu->mostDistanceKm->text(), "12");
  // 12.3456 splits into 12 km and 345.6 m, and the metres are cut off, not rounded.
  EXPECT_EQ(menu->mostDistanceM->text(), "345");
  EXPECT_EQ(menu->totalDistanceKm->text(), "0");
  EXPECT_EQ(menu->totalDistanceM->text(), "500");
  EXPECT_EQ(menu->totalScore->text(), "5400");
  EXPECT_EQ(menu->highestScore->text(), "900");
  EXPECT_EQ(menu->playerLevel->text(), "2");
  // The three calls fit one level for every 5,000 points, counted from 1, with the step falling
  // exactly on the multiple.
  EXPECT_EQ(ProfileMenu::getLevel(4999), 1);
  EXPECT_EQ(ProfileMenu::getLevel(5000), 2);
  EXPECT_EQ(ProfileMenu::getLevel(10000), 3);
}

TEST_F(ProfilePage, AChartWithoutAWedgeTemplateDrawsNoWedgesAndStillTurnsItsLabels) {
  engine().BeginBuild();
  GameObject* chart = GameObject::Create("Chart");
  GameObject* label = GameObject::Create("Label");
  label->transform()->SetParent(chart->transform(), false);
  auto* pie = chart->AddComponent<PieGraph>();
  pie->texts.emplace_back(label);
  engine().EndBuild();
  Frames(2);
  EXPECT_TRUE(pie->wedges().empty());
  // With no results the first share is 40 percent, or 144 degrees, and its middle lies at -72.
  EXPECT_NEAR(Quaternion::Angle(label->transform()->rotation(), Quaternion::Euler(0, 0, -72)), 0, 0.01);
}

}  // namespace

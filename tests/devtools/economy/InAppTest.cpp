// The economy model's levelled prices.
#include <gtest/gtest.h>

#include "devtools/economy/InApp.h"

using namespace InApp;

namespace {

// The model keeps a pointer to the attribute and looks up the level on each call, so one model
// serves all the cases while only the level changes. The level is used as the index into the list:
// level 1 gives 200.
TEST(InAppEconomy, TheNextLevelPriceFollowsTheAttributesCurrentLevel) {
  IntAttribute speed;
  AtrribiuteEconomy<int> model(&speed);
  model.setPriceList({100, 200, 400});
  struct Case {
    int level;
    std::optional<int> price;
  };
  // Past the table (fully upgraded) and below it there is no price.
  const Case cases[] = {{0, 100}, {1, 200}, {2, 400}, {3, std::nullopt}, {50, std::nullopt}, {-1, std::nullopt}};
  for (const Case& c : cases) {
    speed.setCurrentLevel(c.level);
    EXPECT_EQ(c.price, model.NextLevelPrice()) << "level " << c.level;
  }
}

TEST(InAppEconomy, SettingTheNextLevelPriceLeavesTheReadPriceAlone) {
  IntAttribute speed;
  AtrribiuteEconomy<int> model(&speed);
  model.setPriceList({100, 200, 400});
  speed.setCurrentLevel(1);
  // The value set here is not what the getter reads; at level 1 that is still list entry 1, which
  // is 200.
  model.setNextLevelPrice(5);
  EXPECT_EQ(200, model.NextLevelPrice());
}

TEST(InAppEconomy, AnEmptyPriceListHasNoPrice) {
  IntAttribute speed;
  AtrribiuteEconomy<int> model(&speed);
  EXPECT_EQ(std::nullopt, model.NextLevelPrice());
}

TEST(InAppEconomy, AFreshAttributeIsACurrencyAtLevelZeroWithNoPriceModels) {
  IntAttribute a;
  EXPECT_EQ(InAppType::CURRENCY, a.Type());
  EXPECT_EQ(0, a.MaxLevel());
  EXPECT_EQ(0, a.CurrentLevel());
  EXPECT_TRUE(a.economy.empty());
}

TEST(InAppEconomy, TestcFillsTheFirstTwoSlotsOnlyWhenTheyExist) {
  IntAttribute a;
  EXPECT_FALSE(a.testc());
  // Makes three empty slots. testc puts models into the first two and leaves the third empty; with
  // no slots it returns false.
  a.economy.resize(3);
  ASSERT_TRUE(a.testc());
  EXPECT_TRUE(a.economy[0] && a.economy[1]);
  EXPECT_FALSE(a.economy[2]);
  a.economy[0]->setPriceList({7});
  // The filled-in model is usable straight away: the attribute is at level 0, so the first entry
  // of its list is the price.
  EXPECT_EQ(7, a.economy[0]->NextLevelPrice());
}

}  // namespace

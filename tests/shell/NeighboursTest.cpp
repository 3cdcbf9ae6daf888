/*
 * Gathers small checks of the menu code: the single UserDataInit instance, the built-in avatar
 * picture and the graphics quality buttons. They share no state of their own; the engine tests
 * build their objects by hand and step a frame so that the components start before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include "platform/data/Base64.h"
#include "platform/data/Image.h"
#include "shell/AvatarClass.h"
#include "shell/UserDataInit.h"
#include "support/EngineFixture.h"

using namespace eng;

using StatisticsCache = testsupport::EngineTest;

TEST_F(StatisticsCache, TheFirstCopyIsKeptAndALaterOneRemovesItsObject) {
  auto* first = GameObject::Create("A")->AddComponent<UserDataInit>();
  // Held through a Ref because the object is expected to be destroyed: the Ref then tests false,
  // where a plain pointer would dangle.
  Ref<GameObject> second(GameObject::Create("B"));
  second->AddComponent<UserDataInit>();
  Frames(1);
  EXPECT_EQ(UserDataInit::instance.get(), first);
  EXPECT_FALSE(second);
}

TEST(Avatar, TheDefaultAvatarIsABase64Png) {
  const std::string& text = AvatarClass::defultAvatarString();
  ASSERT_FALSE(text.empty());
  auto bytes = Base64Decode(text);
  ASSERT_TRUE(bytes);
  auto img = DecodeImage(*bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 256);
  EXPECT_EQ(img->height, 256);
  // Comparing addresses shows that both calls return the same string object.
  EXPECT_EQ(&text, &AvatarClass::defultAvatarString());  // made once
}

#include "platform/engine/Application.h"
#include "platform/ui/canvas/Image.h"
#include "shell/InGameQuality.h"

using QualityChoice = testsupport::EngineTest;

TEST_F(QualityChoice, ButtonsStoreTheLevelSetTheEngineAndMoveTheMark) {
  // The engine's quality level is changed by this test, so the starting value is kept and put back
  // at the end.
  const int before = QualitySettings::GetQualityLevel();
  auto* q = GameObject::Create("Quality")->AddComponent<InGameQuality>();
  Image* marks[3];
  // Pointers to the three fields let one loop create a mark and assign it; index 0, 1, 2 is also
  // the level that each button stands for.
  Ref<GameObject>* fields[3] = {&q->low, &q->medium, &q->high};
  for (int i = 0; i < 3; ++i) {
    GameObject* m = GameObject::Create("Mark" + std::to_string(i));
    marks[i] = m->AddComponent<Image>();
    *fields[i] = m;
  }
  Frames(1);  // nothing stored: the low mark only, and the key stays unwritten
  EXPECT_TRUE(marks[0]->enabled());
  EXPECT_FALSE(marks[1]->enabled() || marks[2]->enabled());
  EXPECT_FALSE(PlayerPrefs::HasKey("QualityLevel"));

  q->OnClickHighButton();
  EXPECT_EQ(2, PlayerPrefs::GetInt("QualityLevel"));
  EXPECT_EQ(2, QualitySettings::GetQualityLevel());
  EXPECT_TRUE(marks[2]->enabled());
  EXPECT_FALSE(marks[0]->enabled() || marks[1]->enabled());

  // A value the buttons never write leaves the marks as they are.
  PlayerPrefs::SetInt("QualityLevel", 7);
  // No mark belongs to 7, so the high mark from the click before has to stay lit.
  q->ToggleButtonAlpha();
  EXPECT_TRUE(marks[2]->enabled());
  QualitySettings::SetQualityLevel(before);
}

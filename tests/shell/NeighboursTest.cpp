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
  EXPECT_EQ(img->width, 64);
  EXPECT_EQ(&text, &AvatarClass::defultAvatarString());  // made once
}

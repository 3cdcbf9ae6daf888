// "Any key" input and the clean-up calls a scene change makes.
#include <gtest/gtest.h>

#include "platform/engine/Cleanup.h"
#include "support/EngineFixture.h"

namespace {

using namespace eng;

class AnyKey : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    Input::Reset();
    EngineTest::SetUp();
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }
};

TEST_F(AnyKey, AnyKeyDownHoldsOnlyOnTheFrameAKeyOrButtonGoesDown) {
  Frames(1);
  EXPECT_FALSE(Input::anyKeyDown());
  EXPECT_FALSE(Input::anyKey());
  Input::SetKey(KeyCode::Q, true);
  Frames(1);
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_TRUE(Input::anyKey());
  Frames(1);
  EXPECT_FALSE(Input::anyKeyDown());  // still held: no new edge
  EXPECT_TRUE(Input::anyKey());
  // A second key while the first is held is a new edge; so is a mouse button.
  Input::SetKey(KeyCode::Space, true);
  Frames(1);
  EXPECT_TRUE(Input::anyKeyDown());
  Input::SetKey(KeyCode::Q, false);
  Input::SetKey(KeyCode::Space, false);
  Frames(1);
  EXPECT_FALSE(Input::anyKeyDown());
  EXPECT_FALSE(Input::anyKey());
  Input::SetMouseButton(0, true);
  Frames(1);
  EXPECT_TRUE(Input::anyKeyDown());
}

TEST(Cleanup, UnloadingAndCollectingAreCounted) {
  CleanupCounts::Reset();
  Resources::UnloadUnusedAssets();
  GC::Collect();
  GC::Collect();
  EXPECT_EQ(CleanupCounts::unloadUnusedAssets(), 1);
  EXPECT_EQ(GC::collectionCount(), 2);
  CleanupCounts::Reset();
  EXPECT_EQ(GC::collectionCount(), 0);
}

}  // namespace

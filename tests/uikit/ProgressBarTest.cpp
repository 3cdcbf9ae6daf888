// The game's progress bar: shows its value at start without calling its change listeners.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "uikit/utilities/UIProgressBar.h"

namespace uikittest {
namespace {

using namespace eng;

class ProgressBarTest : public testsupport::EngineTest {};

TEST_F(ProgressBarTest, StartsWithoutCallingListenersThenNotifies) {
  GameObject* go = GameObject::Create("bar");
  auto* bar = go->AddComponent<::UIProgressBar>();
  int calls = 0;
  bar->onChange.Add([&] { ++calls; });
  bar->Set(0.4f, false);
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(bar->value(), 0.4f);
  bar->setValue(0.7f);
  EXPECT_EQ(calls, 1);

  bar->numberOfSteps = -3;
  bar->OnValidate();
  EXPECT_EQ(bar->numberOfSteps, 0);
}

}  // namespace
}  // namespace uikittest

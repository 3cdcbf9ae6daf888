// The toast and the store intent stand-ins: what they print and record, and the toast's 2 s.
#include <gtest/gtest.h>

#include "platform/engine/Route.h"
#include "platform/services/StoreIntent.h"
#include "platform/services/Toast.h"
#include "platform/ui/canvas/Text.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

class StandIns : public testsupport::EngineTest {
 public:
  // Toasts and recorded intents are reached through static calls and can outlive a test, so they
  // are cleared both before and after each one.
  void SetUp() override {
    EngineTest::SetUp();
    Toast::Clear();
    StoreIntent::Clear();
    id_ = Route::AddListener([this](const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does.
    Route::RemoveListener(id_);
    Toast::Clear();
    StoreIntent::Clear();
    EngineTest::TearDown();
  }
  std::vector<std::string> lines_;
  int id_ = 0;
};

TEST_F(StandIns, AToastPrintsItsLineShowsItsTextAndGoesAfterTwoSeconds) {
  Toast::Show("Saved");
  // The line is printed during Show itself, with no frame in between.
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("toast: Saved"), std::string::npos);
  GameObject* toast = GameObject::Find(Toast::kObjectName);
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->transform()->Find("Box/Text")->gameObject()->GetComponent<Text>()->text(), "Saved");
  // The checks lie on both sides of the toast's lifetime: it is still found after 90 frames and
  // gone after 130.
  Frames(60 + 30);
  EXPECT_TRUE(GameObject::Find(Toast::kObjectName));
  Frames(40);
  EXPECT_FALSE(GameObject::Find(Toast::kObjectName));
}

TEST_F(StandIns, AnIntentIsRecordedAndPrintedAndStartsNothing) {
  StoreIntent::Start({"ACTION_VIEW", "bazaar://details?id=x", "com.example.store"});
  // The record keeps the fields apart, while the printed line joins action, address and package.
  ASSERT_EQ(StoreIntent::started().size(), 1u);
  EXPECT_EQ(StoreIntent::started()[0].package, "com.example.store");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("intent: ACTION_VIEW bazaar://details?id=x (com.example.store)"), std::string::npos);
}

}  // namespace

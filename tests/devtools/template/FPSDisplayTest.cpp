// The frame-rate window and the immediate-mode GUI it draws with.
#include <gtest/gtest.h>

#include "devtools/template/FPSDisplay.h"
#include "devtools/testscripts/Koniec.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Runs the frame-rate window and the end screen for a few frames, then reads what they drew from
// GUI::drawList. Texts are looked up by their exact wording and colours are compared channel by
// channel without tolerance. The draw list and the input are static state, so the fixtures reset
// what they use before each test. Measured rates come from choosing the frame length, and clicks
// and drags from one frame per mouse state.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Gives a pointer into the live draw list, or null without an exact match. Read it before running
// another frame, which may rebuild the list.
const GUIDrawCommand* TextCommand(std::string_view text) {
  for (const GUIDrawCommand& c : GUI::drawList())
    if (c.kind == GUIDrawCommand::Kind::Text && c.text == text) return &c;
  return nullptr;
}

struct RateCase {
  float fps;
  Color color;
  const char* shown;
};

class FrameRateWindow : public testsupport::EngineTest, public ::testing::WithParamInterface<RateCase> {
 public:
  // The frame length is the inverse of the wanted rate: 20 frames a second means steps of 0.05 s.
  FrameRateWindow() : EngineTest(1.0f / GetParam().fps) {}
  void SetUp() override {
    EngineTest::SetUp();
    GUI::Reset();
  }
};

TEST_P(FrameRateWindow, ShowsTheRateInItsColour) {
  auto* display = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
  // Slightly more than a second at each rate: 32 frames at 30 a second, or 10 frames (1.25 s) at
  // 8.
  Frames(static_cast<int>(GetParam().fps) + 2);  // past two measuring periods
  EXPECT_EQ(GetParam().shown, display->sFPS);
  EXPECT_TRUE(SameColor(GetParam().color, display->color));
  // One more frame, so the drawn label surely uses the values just checked.
  Frames(1);
  const GUIDrawCommand* label = TextCommand(std::string(GetParam().shown) + " FPS");
  ASSERT_NE(nullptr, label);
  EXPECT_TRUE(SameColor(GetParam().color, label->color));  // the GUI colour tints the text
  EXPECT_EQ(Rect(10, 10, 75, 50), label->rect);
  EXPECT_EQ(TextAnchor::MiddleCenter, label->alignment);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateWindow,
                         ::testing::Values(RateCase{30, Color(0, 1, 0, 1), "30.0"},
                                           RateCase{20, Color(1, 0, 0, 1), "20.0"},
                                           RateCase{8, Color(1, 0.92f, 0.016f, 1), "8.0"}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           // Test names allow no dots or spaces, so the rate is cut to a whole
                           // number, as in "At30FramesASecond".
                           return "At" + std::to_string(static_cast<int>(info.param.fps)) + "FramesASecond";
                         });

class ImmediateGui : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    GUI::Reset();
    Input::Reset();
  }
  // Mouse in GUI pixels (from the top-left corner).
  void Mouse(float x, float y, bool down) {
    // Input measures y from the bottom edge and the GUI from the top, hence the flip: GUI y 20
    // becomes height - 20.
    Input::SetMousePosition({x, static_cast<float>(Screen::height) - y});
    Input::SetMouseButton(0, down);
    Frames(1);
  }
};

TEST_F(ImmediateGui, TheFrameRateWindowIsDraggedAnywhereAndKeepsItsNewPlace) {
  auto* display = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
  Frames(2);
  Mouse(20, 20, true);
  // The press at (20, 20) was inside the window, whose corner was at (10, 10). Moving by (200,
  // 300) puts that corner at (210, 310).
  Mouse(220, 320, true);
  EXPECT_EQ(Rect(210, 310, 75, 50), display->startRect);
  // Releases without moving, so the later move to (600, 600) happens with the button up.
  Mouse(220, 320, false);
  Mouse(600, 600, false);  // released: no longer follows
  EXPECT_EQ(Rect(210, 310, 75, 50), display->startRect);

  display->allowDrag = false;
  // Presses inside the moved window; if dragging were still allowed, the next move would take its
  // corner to (390, 390).
  Mouse(220, 320, true);
  Mouse(400, 400, true);
  EXPECT_EQ(Rect(210, 310, 75, 50), display->startRect);
}

TEST_F(ImmediateGui, WithoutColourUpdatesTheTextIsWhite) {
  auto* display = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
  display->updateColor = false;
  Frames(40);
  const GUIDrawCommand* label = TextCommand(display->sFPS + " FPS");
  ASSERT_NE(nullptr, label);
  EXPECT_TRUE(SameColor(Color(1, 1, 1, 1), label->color));
}

TEST_F(ImmediateGui, ADisabledScriptDrawsNothing) {
  auto* display = GameObject::Create("FPS")->AddComponent<FPSDisplay>();
  Frames(40);
  // Shows that the window did draw before, which gives its later absence a meaning.
  EXPECT_FALSE(GUI::drawList().empty());
  display->setEnabled(false);
  GameObject::Create("Other")->AddComponent<Koniec>();  // someone still runs the pass
  Frames(1);
  // Looks for part of the text, so a label with whatever rate would be caught.
  for (const GUIDrawCommand& c : GUI::drawList()) EXPECT_EQ(std::string::npos, c.text.find("FPS"));
}

TEST_F(ImmediateGui, TheEndScreenButtonIsCentredAndLoadsTheMenuWhenClicked) {
  // Fixes the width so that the centre is known: (1280 - 250) / 2 = 515.
  Screen::width = 1280;
  auto* end = GameObject::Create("End")->AddComponent<Koniec>();
  Frames(1);
  const GUIDrawCommand* button = TextCommand("Menu");
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(Rect(515, 200, 250, 40), button->rect);

  bool asked = false;
  engine().RegisterScene(9, "Menu", [&] { asked = true; });
  // This point and the release at (700, 230) differ, but both lie within 515 to 765 across and 200
  // to 240 down.
  Mouse(520, 210, true);
  Mouse(700, 230, false);  // released over the button it was pressed on
  Frames(2);
  EXPECT_TRUE(asked);
  (void)end;
}

TEST_F(ImmediateGui, APressThatEndsOutsideTheButtonDoesNothing) {
  GameObject::Create("End")->AddComponent<Koniec>();
  bool asked = false;
  engine().RegisterScene(9, "Menu", [&] { asked = true; });
  Mouse(520, 210, true);
  Mouse(100, 100, false);
  Frames(2);
  EXPECT_FALSE(asked);
}

}  // namespace

namespace {

// Both limits are covered exactly: 30 is still green and 10 is already yellow, with red strictly
// between them.
TEST(FrameRateColour, GreenFromThirtyRedAboveTenYellowBelow) {
  const struct {
    float fps;
    Color color;
  } cases[] = {{60, Color(0, 1, 0, 1)},    {30, Color(0, 1, 0, 1)},    {29.9f, Color(1, 0, 0, 1)},
               {10.1f, Color(1, 0, 0, 1)}, {10, Color(1, 0.92f, 0.016f, 1)}, {0, Color(1, 0.92f, 0.016f, 1)}};
  for (const auto& c : cases) EXPECT_TRUE(SameColor(c.color, FPSDisplay::ColorFor(c.fps))) << c.fps;
}

}  // namespace

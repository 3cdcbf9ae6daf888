// The window's input (keys through the touch controls' buttons, the mouse as the first
// finger, touch fingers, focus loss) and the windowed loop under Xvfb.
#include <gtest/gtest.h>

#include "TestDisplay.h"
#include "platform/render/Render.h"
#include "platform/render/WindowInput.h"
#include "support/EngineFixture.h"

namespace rendertest {
namespace {

using namespace eng;

// A touch control's button as the toolkit tells it: "OnPress" true and false.
class PressLog : public MonoBehaviour {
 public:
  PressLog() {
    RegisterMethod("OnPress", Method([this](const std::any& a) {
      if (const bool* b = std::any_cast<bool>(&a)) (*b ? downs : ups)++;
    }));
  }
  int downs = 0, ups = 0;
};

// What the game sees each frame.
class InputProbe : public MonoBehaviour {
 public:
  void Update() override {
    touches = Input::touchCount();
    if (touches > 0) touch = Input::GetTouch(0);
    up = Input::GetKey(KeyCode::UpArrow);
    if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
    screen = {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    ++frames;
  }
  int touches = 0, backs = 0, frames = 0;
  bool up = false;
  Touch touch;
  Vector2 screen;
};

SDL_Event Key(bool down, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

class WindowInputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
    input.SetScreen(800, 600, 2, 2);  // a HiDPI window: two pixels a point
  }
  InputProbe* probe = nullptr;
  WindowInput input;
};

TEST_F(WindowInputTest, DrivingKeysPressTheTouchButtonsByNameElseAreKeys) {
  auto* gas = GameObject::Create("GasButton")->AddComponent<PressLog>();
  input.Handle(Key(true, SDLK_UP));
  input.Handle(Key(true, SDLK_UP, true));  // key repeat is not a new press
  Frames(1);
  EXPECT_EQ(gas->downs, 1);
  EXPECT_FALSE(probe->up) << "the button takes the key instead of the game";
  input.Handle(Key(false, SDLK_UP));
  EXPECT_EQ(gas->ups, 1);

  // No brake button in this scene: the key reaches the game as itself.
  input.Handle(Key(true, SDLK_DOWN));
  Frames(1);
  EXPECT_TRUE(Input::GetKey(KeyCode::DownArrow));
  input.Handle(Key(false, SDLK_DOWN));
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::DownArrow));

  input.Handle(Key(true, SDLK_ESCAPE));
  Frames(1);
  input.Handle(Key(false, SDLK_ESCAPE));
  Frames(1);
  EXPECT_EQ(probe->backs, 1) << "Escape is the back key";

  // A button destroyed while held is not told about the release.
  input.Handle(Key(true, SDLK_UP));
  Destroy(gas->gameObject());
  Frames(1);
  input.Handle(Key(false, SDLK_UP));
  Frames(1);
}

TEST_F(WindowInputTest, MouseIsTheFirstFingerInScreenPixelsAndFocusLossLetsGo) {
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  Frames(1);
  ASSERT_EQ(probe->touches, 1);
  EXPECT_EQ(probe->touch.fingerId, 0);
  EXPECT_EQ(probe->touch.phase, TouchPhase::Began);
  // Window points times two, rows counted from the bottom of the 600-pixel picture.
  EXPECT_FLOAT_EQ(probe->touch.position.x, 200);
  EXPECT_FLOAT_EQ(probe->touch.position.y, 500);
  input.Handle(Mouse(SDL_MOUSEMOTION, 110, 50));
  Frames(1);
  EXPECT_EQ(probe->touch.phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 220);

  // A second finger on a touch screen is finger 1; SDL's mouse copies of fingers are ignored.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  input.Handle(f);
  SDL_Event copy = Mouse(SDL_MOUSEBUTTONDOWN, 400, 150);
  copy.button.which = SDL_TOUCH_MOUSEID;
  input.Handle(copy);
  Frames(1);
  EXPECT_EQ(probe->touches, 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_FLOAT_EQ(Input::GetTouch(1).position.y, 450);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.Handle(Key(true, SDLK_LEFT));
  input.Handle(focus);
  Frames(2);
  EXPECT_EQ(probe->touches, 0) << "nothing stays held after the window loses focus";
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(input.Handle(quit));
}

TEST_F(WindowInputTest, WindowedLoopRunsUnderXvfb) {
  std::string why;
  if (!TestDisplay::Ensure(&why)) GTEST_SKIP() << why;
  ASSERT_TRUE(DisplayAvailable());
  WindowOptions opt;
  opt.width = 320;
  opt.height = 200;
  opt.maxFrames = 5;
  opt.maxFps = 0;
  opt.vsync = false;
  FrameStats stats;
  ASSERT_TRUE(RunWindowed(engine(), opt, &stats));
  EXPECT_EQ(stats.frames, 5);
  EXPECT_EQ(probe->frames, 5);
  EXPECT_EQ(probe->screen.x, 320) << "the game sees the window's size";
  EXPECT_GT(stats.stepSeconds, 0);
  EXPECT_LE(stats.drawSeconds, stats.stepSeconds);

  // Quitting ends the loop.
  Application::Quit();
  opt.maxFrames = -1;
  ASSERT_TRUE(RunWindowed(engine(), opt, &stats));
  EXPECT_EQ(stats.frames, 0);
}

}  // namespace
}  // namespace rendertest

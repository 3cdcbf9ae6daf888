// The game program's tester switches, through the real program where the command line is what
// is tested: the route, the log echo, scripted taps, the offline device.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "GameProcess.h"
#include "app/ButtonTapper.h"
#include "platform/engine/Route.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/EventSystem.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "support/EngineFixture.h"

using namespace eng;
using testsupport::GameProcess;

namespace {

class GameProgram : public ::testing::Test {
 public:
  void SetUp() override { dataDir_ = testsupport::FreshDataDir("program"); }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }
  std::string dataDir_;
};

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

}  // namespace

TEST_F(GameProgram, TheStartSceneWithRouteAndLogPrintsItsSceneLineAndTheLog) {
  int status = 0;
  const std::string out =
      GameProcess::Run({"--scene", "0", "--headless", "--route", "--log", "--seconds", "2", "--data-dir", dataDir_}, &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_TRUE(Has(out, "[0.00] scene 0 (Start)")) << out;
  EXPECT_TRUE(Has(out, "Localization: ")) << out;
  EXPECT_TRUE(Has(out, "ran 120 frames")) << out;  // two seconds of 1/60 s frames
}

TEST_F(GameProgram, TapsPrintTheirLinesWhetherTheyFindAButtonOrNot) {
  int status = 0;
  const std::string out = GameProcess::Run({"--scene", "2", "--headless", "--route", "--seconds", "1.5", "--data-dir",
                                            dataDir_, "--tap", "PauseButton@1", "--tap", "NoSuchButton@0.5", "--tap",
                                            "Early@-1", "--tap", "Late@9"},
                                           &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_TRUE(Has(out, "[0.00] tap: Early@-1.00 is in the past")) << out;
  EXPECT_TRUE(Has(out, "[0.50] tap: NoSuchButton not found")) << out;
  EXPECT_TRUE(Has(out, "[1.00] tap: PauseButton\n")) << out;
  EXPECT_FALSE(Has(out, "Late")) << out;  // the run ended before its time

  for (const char* bad : {"NoTime", "@3", "Name@", "Name@soon"}) {
    const std::string refused = GameProcess::Run({"--scene", "0", "--headless", "--frames", "1", "--data-dir", dataDir_,
                                                  "--tap", bad},
                                                 &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad << ": " << refused;
    EXPECT_TRUE(Has(refused, "NAME@SECONDS")) << refused;
  }
}

TEST_F(GameProgram, OfflineTheDeviceReportsNoInternet) {
  const std::string out =
      GameProcess::Run({"--scene", "0", "--headless", "--log", "--offline", "--frames", "1", "--data-dir", dataDir_});
  EXPECT_TRUE(Has(out, "Reachability: the device reports no internet")) << out;
}

// A tap goes through the input as a finger: pressed one frame, lifted the next, and the UI's
// own dispatch turns it into a click.
class Tapping : public testsupport::EngineTest {};

TEST_F(Tapping, ATapClicksTheActiveButtonOfThatNameOnce) {
  Screen::width = 1280;
  Screen::height = 720;
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  auto button = [&](const std::string& name, Vector2 pos, bool active) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(canvasGo->transform(), false);
    rt->setSizeDelta({100, 60});
    rt->setAnchoredPosition(pos);
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = go->AddComponent<Image>();
    go->SetActive(active);
    return b;
  };
  int hidden = 0, shown = 0;
  button("Play", {-200, 0}, false)->onClick.AddListener([&] { ++hidden; });
  button("Play", {200, 100}, true)->onClick.AddListener([&] { ++shown; });
  std::vector<std::string> route;
  const int listener = Route::AddListener([&](const std::string& l) { route.push_back(l); });

  app::ButtonTapper tapper;
  tapper.Add({"Play", 0.1});
  tapper.Add({"Missing", 0.2});
  tapper.Attach(engine());
  Frames(30);
  tapper.Detach();
  Route::RemoveListener(listener);
  EXPECT_EQ(0, hidden);
  EXPECT_EQ(1, shown);
  EXPECT_EQ((std::vector<std::string>{"tap: Play", "tap: Missing not found"}), route);
}

// The solo result panel and the small result components.
#include <gtest/gtest.h>

#include "platform/scene/AudioSource.h"
#include "run/GameplaySceneFixture.h"
#include "run/menus/ZEP_ResultPanels.h"

using namespace eng;
using testsupport::GameplaySceneTest;

namespace {

TEST_F(GameplaySceneTest, ResultPanelShowsTheScoreAndTheStoredBest) {
  PlayerPrefs::SetInt("BestScore", 4321);
  LoadGameplay();
  Frames(2);
  ZEP_GameOverPanel* panel = ZEP_GameOverPanel::instance.get();
  ASSERT_NE(nullptr, panel);
  panel->Show(0, PlayerPrefs::GetInt("BestScore"));
  EXPECT_EQ("0", panel->scoreText->text());
  EXPECT_EQ("4321", panel->bestScoreText->text());

  // A second panel removes itself; the first stays the instance.
  GameObject* extra = GameObject::Create("SecondPanel");
  extra->AddComponent<ZEP_GameOverPanel>();
  Frames(1);
  EXPECT_EQ(panel, ZEP_GameOverPanel::instance.get());
  EXPECT_EQ(nullptr, GameObject::Find("SecondPanel"));
}

TEST_F(GameplaySceneTest, DisplayTotalFindsItsLabelAndShowsTheValue) {
  LoadGameplay();
  GameObject* go = GameObject::Create("Total");
  auto* label = go->AddComponent<Text>();
  auto* total = go->AddComponent<ZEP_DisplayTotal>();
  total->Display(12);
  EXPECT_EQ("12", label->text());
  total->Display(-3);
  EXPECT_EQ("-3", label->text());
}

TEST_F(GameplaySceneTest, SoundtracksWithAnEmptyListStaySilent) {
  LoadGameplay();
  Frames(1);
  GameObject* go = GameObject::Create("Player");
  auto* src = go->AddComponent<AudioSource>();
  auto* tracks = go->AddComponent<ZEP_Soundtracks>();
  tracks->type = ZEP_Soundtracks::Type::Arena;  // the settings carry no clips for it
  Frames(3);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(-1, tracks->lastClip);
}

}  // namespace

namespace {

// The run end fills the panel with the run's score and the stored best, for each solo end
// that shows it; the explosion end also sets the panel's mode to 3.
TEST_F(GameplaySceneTest, EachSoloEndFillsTheResultPanel) {
  using State = ZEP_GameplayHandler::GameOverState;
  struct Case {
    State state;
    int mode;
  } cases[] = {{State::OutOfBattery, 0}, {State::GameOver, 0}, {State::Explosion, 3}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    if (!first) {  // a fresh program and scene for each end
      TearDown();
      SetUp();
    }
    first = false;
    PlayerPrefs::SetInt("BestScore", 100000);
    LoadGameplay();
    Frames(120);
    ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance();
    ASSERT_NE(nullptr, run);
    ZEP_GameOverPanel* panel = ZEP_GameOverPanel::instance.get();
    ASSERT_NE(nullptr, panel);
    run->GameOver(c.state);
    Frames(3);
    EXPECT_EQ(std::to_string(run->roundScore), panel->scoreText->text());
    EXPECT_EQ("100000", panel->bestScoreText->text());
    EXPECT_EQ(c.mode, panel->mode);
  }
}

}  // namespace

// The game program's tester switches, through the real program where the command line is what
// is tested: the route, the log echo, scripted taps, the offline device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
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

// The GameProgram tests start the built game as a child process on a data folder made new for each
// test, then judge the run by its exit status, its printed text and the files it leaves. SetUp
// makes the folder and TearDown deletes it, so no test sees another's records. Tapping runs in
// this process instead, on the fixture's engine, since it counts clicks on buttons it builds
// itself.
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
  // The run's 1.5 s reach past the taps at 0.5 and 1 but not the one at 9, so one run covers a
  // hit, a miss, a time before the start and a time after the end.
  const std::string out = GameProcess::Run({"--scene", "2", "--headless", "--route", "--seconds", "1.5", "--data-dir",
                                            dataDir_, "--tap", "PauseButton@1", "--tap", "NoSuchButton@0.5", "--tap",
                                            "Early@-1", "--tap", "Late@9"},
                                           &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_TRUE(Has(out, "[0.00] tap: Early@-1.00 is in the past")) << out;
  EXPECT_TRUE(Has(out, "[0.50] tap: NoSuchButton not found")) << out;
  // The newline is part of the check: it tells a tap that found its button from a line ending in
  // "not found".
  EXPECT_TRUE(Has(out, "[1.00] tap: PauseButton\n")) << out;
  EXPECT_FALSE(Has(out, "Late")) << out;  // the run ended before its time

  // In turn: no @ at all, no name, no time, and a time that is not a number. Each has to end the
  // program with status 2 and a hint at the right form.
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
  // The inactive button is made first and bears the same name, so a search that took the first
  // match without asking whether it is active would pick the wrong one. At 100 wide and 400 apart,
  // one tap cannot hit both.
  button("Play", {-200, 0}, false)->onClick.AddListener([&] { ++hidden; });
  button("Play", {200, 100}, true)->onClick.AddListener([&] { ++shown; });
  std::vector<std::string> route;
  const int listener = Route::AddListener([&](const std::string& l) { route.push_back(l); });

  app::ButtonTapper tapper;
  tapper.Add({"Play", 0.1});
  tapper.Add({"Missing", 0.2});
  tapper.Attach(engine());
  // 30 frames of 1/60 s are half a second: both taps fall due, at 0.1 and 0.2, and the press has
  // frames left in which to be lifted.
  Frames(30);
  tapper.Detach();
  // The listener holds a reference to route, so it has to go before route does.
  Route::RemoveListener(listener);
  EXPECT_EQ(0, hidden);
  EXPECT_EQ(1, shown);
  EXPECT_EQ((std::vector<std::string>{"tap: Play", "tap: Missing not found"}), route);
}

// ---- what the program leaves on disk ----

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mask drops the file type and keeps the permission bits. When stat fails the struct stays
// zeroed, so the mode is 0 and cannot equal 0600.
unsigned ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// A stored int of prefs.json, or nothing.
std::optional<int> StoredInt(const std::string& dataDir, const std::string& key) {
  // With exceptions off, a missing, empty or half-written file parses to a discarded value, which
  // is no object, so the caller gets nothing instead of a throw.
  auto j = nlohmann::json::parse(ReadFile(std::filesystem::path(dataDir) / "prefs.json"), nullptr, false);
  if (!j.is_object() || !j.contains(key)) return std::nullopt;
  return j[key]["value"].get<int>();
}

}  // namespace

// A solo run with the automatic gas ends on its own within a few seconds of wall time; the
// program then goes on (no --autopilot) until it is stopped.
TEST_F(GameProgram, ARunsRecordsSurviveASigtermOrAKillAfterItsEnd) {
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGKILL");
    // Records left by the first round would otherwise carry over into the second, where
    // TotalHighwayPlays has to be exactly 1 again.
    std::filesystem::remove_all(dataDir_);
    GameProcess game({"--scene", "2", "--headless", "--seconds", "3000", "--data-dir", dataDir_});
    ASSERT_TRUE(game.WaitForOutput("\nend: ", std::chrono::seconds(90))) << game.output();
    // SIGKILL cannot be caught, so only what was already written survives; the second leaves time
    // for that after the end line is printed. SIGTERM follows at once, as there the program can
    // still act before it exits.
    if (sig == SIGKILL) std::this_thread::sleep_for(std::chrono::seconds(1));
    game.Signal(sig);
    const int status = game.Wait();
    if (sig == SIGTERM) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.output();
      EXPECT_TRUE(Has(game.output(), "game: stopped by SIGTERM")) << game.output();
    } else {
      EXPECT_TRUE(WIFSIGNALED(status));
    }
    const std::optional<int> best = StoredInt(dataDir_, "BestScore");
    ASSERT_TRUE(best) << ReadFile(std::filesystem::path(dataDir_) / "prefs.json");
    EXPECT_GT(*best, 0);
    EXPECT_EQ(5, StoredInt(dataDir_, "LeftGames"));  // the run's charge, spent
    EXPECT_EQ(1, StoredInt(dataDir_, "TotalHighwayPlays"));
    // The run's coins are stored at its end, not only when the car goes with the scene.
    EXPECT_TRUE(StoredInt(dataDir_, "PlayerCoins"));
  }
}

TEST_F(GameProgram, AFreshDataFolderAndItsSecretsAreTheUsersAlone) {
  // The child inherits this umask, which would leave a plain 0777 folder at 0755 and a plain 0666
  // file at 0644, so 0700 and 0600 show that the program narrows the modes itself. The old mask
  // returns before the first ASSERT, which could leave the test early.
  const mode_t saved = ::umask(022);
  const auto folder = std::filesystem::path(dataDir_) / "fresh" / "data";
  int status = 0;
  const std::string out = GameProcess::Run({"--scene", "2", "--headless", "--frames", "5", "--data-dir", folder.string()}, &status);
  ::umask(saved);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(0700u, ModeOf(folder));
  for (const char* file : {"backend.db", "prefs.json", "device-id"}) EXPECT_EQ(0600u, ModeOf(folder / file)) << file;
  // The device id is never printed.
  const std::string id = ReadFile(folder / "device-id").substr(0, 32);
  const std::string logged = GameProcess::Run({"--scene", "0", "--headless", "--log", "--frames", "2", "--data-dir", folder.string()});
  EXPECT_EQ(std::string::npos, logged.find(id)) << logged;
}

TEST_F(GameProgram, ADamagedBackendDatabaseIsMovedAsideAndTheGameStartsFresh) {
  const auto db = std::filesystem::path(dataDir_) / "backend.db";
  // The first damage has nothing of a database in it; the second opens with the text a SQLite file
  // starts with and is filler from there on.
  for (const std::string& damage : {std::string(4096, '\x5a'), std::string("SQLite format 3") + std::string(8000, '\1')}) {
    for (auto& e : std::filesystem::directory_iterator(dataDir_)) std::filesystem::remove_all(e.path());
    { std::ofstream(db, std::ios::binary) << damage; }
    int status = 0;
    const std::string out =
        GameProcess::Run({"--scene", "0", "--headless", "--log", "--frames", "2", "--data-dir", dataDir_}, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_TRUE(Has(out, "the backend database was damaged; it is kept as ")) << out;
    int kept = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir_)) {
      const std::string name = e.path().filename().string();
      // rfind at position 0 is a prefix test. The -wal and -shm files SQLite keeps beside a
      // database are not counted as a kept copy.
      if (name.rfind("backend.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos) {
        ++kept;
        EXPECT_EQ(damage, ReadFile(e.path()));
      }
    }
    EXPECT_EQ(1, kept);
    // The fresh one works: the next start finds nothing wrong.
    const std::string again = GameProcess::Run({"--scene", "0", "--headless", "--log", "--frames", "2", "--data-dir", dataDir_});
    EXPECT_FALSE(Has(again, "damaged")) << again;
  }
}

#pragma once
// The result page of an online race and a bot race: it records the race once in the
// statistics cache, saves the profile and posts the score under the leaderboard event that is
// current on the server clock, shows this race's figures, the place badge and title (Rank)
// and one card per participant, then freezes the game (time scale 0) until the back key
// (backResult) reloads the gameplay scene. The page is the room controller's Result_Canvas
// and the run controller's result panel.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/ServerDateTime.h"
#include "online/multiplayer/gameOver.h"
#include "online/result/RaceFigures.h"
#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Texture.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Slider.h"
#include "platform/ui/canvas/Text.h"


class ResultPageManager : public eng::MonoBehaviour {
 public:
  using gameOver = Assets::Scripts::multiplayer::gameOver;

  // The card templates, by what the card says of its player.
  static constexpr const char* kSurvived = "Player_survived";
  static constexpr const char* kInGame = "Player_inGame";
  static constexpr const char* kFuel = "Player_Feul";
  static constexpr const char* kWrecked = "Player_wrecked";
  static constexpr const char* kBlast = "Player_blast";
  // Real seconds the page waits for the room's rank answer before it shows the place of the
  // local standings.
  static inline float rankWaitSeconds = 3;

  static inline eng::Ref<ResultPageManager> instance;

  eng::Ref<eng::GameObject> playerObjects;    // parent of the cards
  eng::Ref<eng::GameObject> playerLocations;  // its children are the card slots
  eng::Ref<eng::AudioSource> resultPageMusic;
  eng::Ref<eng::Text> runningTries;
  std::string profileImageString;
  eng::Ref<eng::Image> profileImage;
  eng::Ref<eng::Slider> playerLevelFill;
  eng::Ref<eng::Text> playerLevel;
  eng::Ref<eng::Text> distanceKm, distancM;
  eng::Ref<eng::Text> mostDistanceKm, mostDistanceM;
  eng::Ref<eng::Text> totalDistanceKm, totalDistanceM;
  eng::Ref<eng::Text> oranium, score;
  eng::Ref<eng::Text> playerName1, playerName2;
  eng::Ref<eng::Text> onlineHighScore, onlineTotalScore;
  eng::Ref<eng::Text> speedRecord;
  int _onlineTotalScore = 0;
  double _mostDistance = 0;  // km
  double _totalDistance = 0;  // km
  int scoreInt = 0;
  eng::Ref<eng::GameObject> slider;  // carries the level display

  // Sets scoreInt = trunc(km x 100) + trunc(points x 10) and returns it as text.
  std::string ScoreCalc();
  static int Score(double kilometres, float points);
  // The player level of an online total score.
  static int getLevel(int score);
  // Rebuilds the cards from the room's current roster and lists (another player left).
  void ResetResult();
  // Builds the cards of both lists (active first); `players` of the page.
  void players(const std::vector<gameOver>& active, std::vector<gameOver> defeated);
  // The two participant lists from the room controller's state.
  void buildLists(std::vector<gameOver>& active, std::vector<gameOver>& defeated) const;
  // Shows the place badge (bot race) or asks the room for the place (online race).
  void setRankTitle();
  // The room's rank answer (place from 1): shows it and prints the result line.
  void rankAnswered(int rank, int type);
  // Destroys every card.
  void removePlayers();
  // Shows the place now (the local standings' when the room has not answered yet), so a page
  // left early still says how the race ended.
  void settleRank();

  // Saves the profile and posts the score for one recorded race; needs no page.
  static void SaveUserData(const RaceFigures& figures);
  // What the clock answer does: post under the current event's key (when the answer has a
  // record) and save the profile (always, so a failed post still keeps the statistics).
  static void SaveWithClock(const RaceFigures& figures, const std::optional<ServerDateTime>& clock);
  static void WriteProfile(const RaceFigures& figures);

  // Races recorded in this process, and whether the latest one's save has finished.
  static inline int racesRecorded = 0;
  static inline bool saveSettled = true;
  static inline int resultsShown = 0;  // result lines printed
  // The avatar text's picture, the default avatar for empty or undecodable text.
  static std::shared_ptr<eng::Texture2D> AvatarTexture(const std::string& base64);

  bool recorded() const { return recorded_; }
  const RaceFigures& figures() const { return figures_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Init();
  void showLevelNow();
  eng::Coroutine freeze();
  eng::Coroutine waitForRank();
  void printResult(int rank);
  eng::GameObject* makeCard(const gameOver& record, const char* templ, int slot, int place, const std::string& name);
  void colorizePlayer(eng::GameObject* card);

  bool recorded_ = false;
  bool printed_ = false;
  RaceFigures figures_;
  std::vector<std::string> cardLines_;
};

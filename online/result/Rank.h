#pragma once
// The result page's place badge and title: one badge (with its letter) per place 1 to 4 and a
// title that says how the race ended for the local player.
#include <string>

#include "platform/engine/EngineAll.h"

class Rank : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> rank1, rank2, rank3, rank4;
  eng::Ref<eng::GameObject> RankLetter1, RankLetter2, RankLetter3, RankLetter4;
  eng::Ref<eng::GameObject> title, titleShadow;  // objects carrying a text

  static inline eng::Ref<Rank> instance;

  // Shows the badge of place `rank` (1 to 4; -1 and 0 also show badge 1) and the title for
  // loss kind `type`. The winner is rank 1.
  void setRanking(int rank, int type);
  // "SURVIVED" for rank -1 or the winner still racing (rank 1, kind 0); the loss kinds 1 to 3
  // their titles; anything else leaves the texts as they are.
  void setTitle(int type, int rank);

  // The place shown last (0 before any) and the title text now shown.
  int shownRank() const { return shownRank_; }
  std::string titleText() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  int shownRank_ = 0;
};

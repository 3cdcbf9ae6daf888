#pragma once
// The player's level from a total of online points, shown as a number (the object
// "ValueResult") and a bar filled with the progress towards the next level. Level 1 covers
// 0..4999; level L >= 2 starts at scoreM(L) and is 5000 × (L - 1) points long.
#include "platform/engine/EngineAll.h"

namespace eng {
class Image;
}

class showLevel : public eng::MonoBehaviour {
 public:
  int score = 0;  // not used by the operations
  eng::Ref<eng::Image> _slider;

  static int getLevel(int score);
  // The points at which `level` starts (levels 1 and 2 both 5000); saturates at the int range.
  static int scoreM(int level);
  // The bar's fill for a total.
  static float Progress(int score);

  // The player's own total (`UserDataInit.instance.onlineTotalScore`).
  void SetLevel();
  void SetLevelOpponent(int score);

 private:
  void Show(int s);
};

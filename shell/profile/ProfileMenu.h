#pragma once
// The online panel's profile tab: the player's nickname, level with its bar, best and total
// online score, longest and total online distance (kilometres and metres) and speed record,
// all read from the statistics cache (UserDataInit). It fills itself once, on its first frame,
// and only in an online race (the room controller's `multiplayer`); a missing text is skipped.
// Main thread only.
#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class ProfileMenu : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Text> nickName, playerLevel, highestScore, totalScore, mostDistanceKm, mostDistanceM,
      totalDistanceKm, totalDistanceM, speedRecord;
  eng::Ref<eng::Text> changeNamePlaceholder;  // the nickname input's placeholder
  eng::Ref<eng::GameObject> levelSlider;      // carries the level display (showLevel)

  void Start() override;
  void Init();
  void intializing(int dataQuantity);
  // The level of a total score on the level curve; nothing calls it.
  static int getLevel(int score);
};

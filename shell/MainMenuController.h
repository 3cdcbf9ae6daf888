#pragma once
// The main menu's controller. The gameplay scene reads its online choice when it starts.
class MainMenuController {
 public:
  // Set by the menu's run buttons: true for an online race.
  static inline bool isOnline = false;
};

#pragma once
// The shared record of one motion tree's runs (one per root run id).
#include <functional>

namespace MenuSystem::Menu::Motion {

struct MotionData {
  bool isOnAction = false;  // a run of this tree is in progress
  bool state = false;       // direction of the current or next run of an InOut tree: true = in
  int allAction = 0;        // completions still awaited; the run is complete at -1
  std::function<void()> onCompleted;
  // Counts the runs, so a motion reached twice in one run starts only once.
  int run = 0;
};

}  // namespace MenuSystem::Menu::Motion

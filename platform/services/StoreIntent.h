#pragma once
// The phone's view intent, as a local stand-in: the game asks the store app to show a page
// (action, data address, target package). Nothing is started here; every intent is recorded
// and printed as a route line "intent: ACTION URI (PACKAGE)". Main thread only.
#include <string>
#include <vector>

namespace eng {

struct Intent {
  std::string action;
  std::string uri;
  std::string package;
};

class StoreIntent {
 public:
  static void Start(const Intent& intent);
  static const std::vector<Intent>& started();
  static void Clear();
};

}  // namespace eng

/*
 * Appends intents to one process-wide list and prints them; the reference from started() sees
 * later Start and Clear calls, so copy it for a snapshot.
 */
#include "platform/services/StoreIntent.h"

#include "platform/engine/Route.h"

namespace eng {

namespace {
std::vector<Intent>& Started() {
  static std::vector<Intent> list;
  return list;
}
}  // namespace

void StoreIntent::Start(const Intent& intent) {
  Started().push_back(intent);
  Route::Event("intent: " + intent.action + " " + intent.uri + " (" + intent.package + ")");
}

const std::vector<Intent>& StoreIntent::started() { return Started(); }

void StoreIntent::Clear() { Started().clear(); }

}  // namespace eng

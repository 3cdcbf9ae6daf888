/*
 * Reads and writes one value, Application::internetReachability, and keeps no state of its own, so
 * a change made there directly shows in offline() too.
 */
#include "platform/services/Reachability.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"

namespace eng {

void Reachability::SetOffline(bool offline) {
  Application::internetReachability =
      offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
  if (offline) Debug::Log("Reachability: the device reports no internet");
}

bool Reachability::offline() { return Application::internetReachability == NetworkReachability::NotReachable; }

}  // namespace eng

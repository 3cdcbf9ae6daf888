/*
 * Passes one stream through the live observed components in order, and has the realtime client
 * forget the view when it is destroyed.
 */
#include "platform/net/NetworkView.h"

#include "platform/net/RealtimeClient.h"

namespace eng {

// Entries whose component is already gone are dropped in the same pass.
void NetworkView::RemoveObserved(Component* component) {
  std::erase_if(observed_, [&](const auto& o) { return o.first.get() == component || !o.first; });
}

void NetworkView::Serialize(RealtimeStream& stream, const NetworkMessageInfo& info) {
  for (auto& [ref, observer] : observed_)
    if (ref) observer->OnSerializeNetworkView(stream, info);
}

void NetworkView::OnDestroy() { RealtimeClient::Default().ForgetView(this); }

}  // namespace eng

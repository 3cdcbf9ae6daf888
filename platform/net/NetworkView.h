#pragma once
// The network identity of a networked object: its view id (owner actor × 1000 + n), its
// owner's actor number in the room, and the components it streams. The realtime client gives
// every object made by networked instantiation one on its root; the owner's client writes the
// observed components into a stream at its send rate, the other clients read them back in the
// same order. Main thread only, like every component.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/net/RealtimeStream.h"

namespace eng {

class NetworkView : public MonoBehaviour {
 public:
  std::int32_t viewID = 0;
  int ownerActorNr = 0;
  bool isMine = false;

  // Components whose OnSerializeNetworkView is called, in order.
  template <class T>
  void AddObserved(T* component) {
    observed_.emplace_back(Ref<Component>(component), static_cast<INetworkObserved*>(component));
  }
  void RemoveObserved(Component* component);
  // Writes or reads every live observed component.
  void Serialize(RealtimeStream& stream, const NetworkMessageInfo& info);
  bool hasObserved() const { return !observed_.empty(); }

  void OnDestroy() override;

 private:
  std::vector<std::pair<Ref<Component>, INetworkObserved*>> observed_;
};

}  // namespace eng

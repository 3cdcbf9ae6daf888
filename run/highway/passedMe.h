#pragma once
// A pass trigger: when the player's car passes it, the room hears where (event 2) and which
// trigger it was (event 3).
#include <array>
#include <string>

#include "platform/engine/EngineAll.h"

class passedMe : public eng::MonoBehaviour {
 public:
  std::array<float, 3> position{};  // the trigger's position as sent

  void OnTriggerEnter(eng::Collider* other) override;

  // The events' contents: the position as a JSON array of three numbers, the name as a JSON
  // string.
  static std::string PositionContent(const std::array<float, 3>& p);
  static std::string NameContent(const std::string& name);
};

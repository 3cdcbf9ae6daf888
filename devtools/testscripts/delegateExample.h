#pragma once
// A delegate example: while any key is held, every physics step raises FireEvent, whose
// subscribers log a shot, count a bullet down and show the count, in that order.
#include <functional>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/ui/canvas/Text.h"

class delegateExample : public eng::MonoBehaviour {
 public:
  using FireEventHandler = std::function<void()>;
  std::vector<FireEventHandler> FireEvent;  // the subscribers, in order
  eng::Ref<eng::Text> bulletCount;
  int bulletCounter = 0;

  void Start() override;
  void FixedUpdate() override;

  void fire();
  void minBullet();
  void ShowBulletInUI();
};

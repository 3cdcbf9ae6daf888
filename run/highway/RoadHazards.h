#pragma once
// Small hazard scripts of the highway: holes opening at marked places after the car passes a
// hole trigger, chunk removers, the bot race's shield clearing chunks, explosion switches,
// the braking zone's switch, and the white-fade end screen of a blast.
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Animator;
class Image;
class Button;
}  // namespace eng
class ZEP_PlayerHandler;

// On a hole trigger: each entry of the car makes the holes, one every 4 s, at the markers.
class HoleMaker : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<eng::Transform>> spawnTransform;
  std::vector<eng::PrefabRef> holeObject;  // same length as spawnTransform

  void OnTriggerEnter(eng::Collider* other) override;

 private:
  eng::Coroutine MakeHoles();
};

// On a trigger inside a chunk: the car passing hides the chunk and clears the holes made under
// `holeMaker`.
class ChunkRemover : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> holeMaker;
  void OnTriggerEnter(eng::Collider* other) override;
};

// On a trigger inside a chunk: in a bot race the shield ("ShieldCollider") clears the chunk.
class disableChunck : public eng::MonoBehaviour {
 public:
  void OnTriggerEnter(eng::Collider* other) override;
};

// Switches its effects on when the car enters.
class testExplosion : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> prefabs;
  void OnTriggerEnter(eng::Collider* other) override;
};

// Hides the braking zone when switched off.
class brakeCreator : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::GameObject> container;  // not used
  eng::Ref<eng::GameObject> breakZone;
  void OnDisable() override;
};

// A blast's end screen: smoke, a white fade, the game-over layout, then the restart button.
class Explosion : public eng::MonoBehaviour {
 public:
  bool fadeKey = false;
  eng::Ref<eng::Image> fadeWhite;  // not used
  eng::Color fadeLight;            // not used
  float fadeToWhiteSpeed = 0;      // not used
  eng::Ref<eng::Animator> fadeAnim;  // bool parameter "FadeWhite"
  std::vector<eng::Ref<eng::GameObject>> uiElements;
  eng::Ref<ZEP_PlayerHandler> player;
  eng::Ref<eng::GameObject> gameoverLayout, gameoverPanel, smoke;
  eng::Ref<eng::Button> restartGame;

  void Start() override;
  void Update() override;

 private:
  eng::Coroutine Sequence();
};

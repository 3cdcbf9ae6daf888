#pragma once
// The standings strip's icons and tails. An icon (the template `player`) is a body picture
// with a person picture, a name text and a cross; a player colour (1 to 4) also gets a tail
// under "LineRanking" that the icon's `tale` component keeps under it.
#include <memory>
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/math/Color.h"
#include "platform/scene/Sprite.h"

class RankData : public eng::MonoBehaviour {
 public:
  // Icon kinds: 1 to 4 the player colours, 5 another player, 6 a player who left; 0 a bare
  // copy (no name, parent or place).
  static constexpr int kOther = 5, kLeft = 6;

  // The strip of the current scene; set when created, cleared when destroyed.
  static inline eng::Ref<RankData> instance;

  eng::PrefabRef player;  // the icon template
  std::shared_ptr<eng::Sprite> Splayer1, Splayer2, Splayer3, Splayer4;  // Splayer1 is the template's own
  std::shared_ptr<eng::Sprite> Sunknown, unkownBack;
  eng::Color name1, name2, name3, name4, name5;
  eng::Ref<eng::GameObject> PersonUi, Text;  // of the icon made last
  eng::Ref<eng::GameObject> line;            // "LineRanking": the tails' parent
  eng::Ref<eng::GameObject> taleObject;      // the tail made last
  std::shared_ptr<eng::Sprite> tale1, tale2, tale3, tale4;
  bool created = false;

  // A new icon of `type` named `name` at `position` on the strip; null without a template.
  eng::GameObject* createPlayer(eng::Vector2 position, int type, const std::string& name);
  // A new tail of colour `whitch` (1 to 4) under `line`.
  void createTail(int whitch);

  void Awake() override;
  void OnDestroy() override;
};

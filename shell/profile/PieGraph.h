#pragma once
// The profile tab's pie chart of the player's race results: losses, third, second and first
// places, each wedge a radially filled copy of `wedgePrefab`, with a label turned to the
// wedge's middle. Each count gets 4, 3, 2 or 1 added so every wedge shows. On its first frame
// it also copies the cache's result counts into the profile and saves it, but only from a
// filled cache: an unfilled one holds zeros, not the player's results. Main thread only.
#include <array>
#include <vector>

#include "platform/engine/EngineAll.h"

class PieGraph : public eng::MonoBehaviour {
 public:
  std::vector<eng::Color> colors;
  std::vector<eng::Ref<eng::GameObject>> texts;
  std::vector<eng::Ref<eng::GameObject>> numbers;
  eng::PrefabRef wedgePrefab;  // a radially filled UI image; a missing one draws no wedges

  void Start() override;
  void SetPlayerGraph();
  void GraphMaker();

  const std::array<int, 4>& wedgeValues() const { return values; }
  const std::vector<eng::Ref<eng::GameObject>>& wedges() const { return wedges_; }

 private:
  std::array<int, 4> values{};
  std::vector<eng::Ref<eng::GameObject>> wedges_;
};

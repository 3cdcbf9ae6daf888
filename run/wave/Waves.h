#pragma once
// A ripple on an animated surface (the wave's mesh): every frame each vertex of the rest shape
// rises and falls with a travelling sine and a small per-vertex wobble; optionally the
// surface's texture steps through a list of sprites.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"

namespace eng {
class Mesh;
class Material;
class Texture;
}  // namespace eng

class Waves : public eng::MonoBehaviour {
 public:
  float waveHeight = 0.31f;
  float speed = 1.18f;
  float waveLength = 2;
  float noiseStrength = 0;  // editor
  float noiseWalk = 1;
  float randomHeight = 0.01f;
  float randomSpeed = 9;
  float noiseOffset = 20;
  std::vector<eng::Vector3> baseHeight;  // the rest shape (the mesh's own when unset)
  std::vector<eng::Vector3> vertices;    // the current shape
  std::vector<float> perVertexRandoms;
  std::shared_ptr<eng::Mesh> mesh;
  bool UseSprites = false;
  std::vector<std::shared_ptr<eng::Texture>> Sprites;
  std::shared_ptr<eng::Material> SpriteMaterial;
  float SpriteFPS = 0.4f;  // seconds per frame
  int SpriteFrame = 0;

  void Awake() override;
  void Update() override;
  eng::Coroutine SpriteRoutine();

 private:
  // Each rest vertex's two seeded values, worked out again only when the rest shape changes.
  std::vector<eng::Vector3> seededFor_;
  float seededOffset_ = 0;
  std::vector<std::pair<float, float>> seeds_;
};

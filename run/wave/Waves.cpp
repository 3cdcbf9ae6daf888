/*
 * Each frame the heights are worked out afresh from the rest shape and the clock, then written to
 * the mesh, so displacement never builds up. Awake must fill baseHeight first, since its size sets
 * that of the other arrays.
 */
#include "run/wave/Waves.h"

#include <cmath>
#include <random>

#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"

using namespace eng;

void Waves::Awake() {
  if (auto* filter = GetComponent<MeshFilter>()) mesh = filter->mesh();
  if (baseHeight.empty() && mesh) baseHeight = mesh->vertices();
  for (size_t i = 0; i < baseHeight.size(); ++i) perVertexRandoms.push_back(Random::value() * randomHeight);
  if (UseSprites) StartCoroutine(SpriteRoutine());
}

void Waves::Update() {
  if (vertices.size() != baseHeight.size()) vertices.resize(baseHeight.size());
  const float t = Time::time();
  if (seeds_.size() != baseHeight.size() || seededFor_ != baseHeight || seededOffset_ != noiseOffset) {
    // The same two values for a vertex every frame: a generator seeded from its place.
    seeds_.clear();
    // With noiseOffset 20, a vertex at x 1, z 2 gives 22 * 22 + 21 * 21 = 925 as its seed.
    // Vertices sharing x and z get equal values.
    for (const Vector3& v : baseHeight) {
      const double a = noiseOffset + v.z, b = noiseOffset + v.x;
      const double seed = a * a + b * b;
      std::mt19937 gen(std::isfinite(seed) ? static_cast<std::uint32_t>(static_cast<long long>(seed)) : 0u);
      const float r1 = std::generate_canonical<float, 24>(gen);
      seeds_.emplace_back(r1, std::generate_canonical<float, 24>(gen));
    }
    seededFor_ = baseHeight;
    seededOffset_ = noiseOffset;
  }
  for (size_t i = 0; i < baseHeight.size(); ++i) {
    const Vector3 v = baseHeight[i];
    const auto [r1, r2] = seeds_[i];
    // The second term stays within randomHeight of zero, as both cosines lie between -1 and 1.
    const float y = v.y + std::sin(v.x * waveLength + t * speed + v.y * waveLength) * waveHeight +
                    std::sin(std::cos(r1) * randomHeight * std::cos(t * randomSpeed * std::sin(r2)));
    vertices[i] = {v.x, y, v.z};
  }
  if (mesh) {
    mesh->setVertices(vertices);
    mesh->RecalculateNormals();
  }
}

Coroutine Waves::SpriteRoutine() {
  if (!Sprites.empty()) {
    // Stepping comes before showing: three sprites starting from frame 0 appear as 1, 2, 0.
    SpriteFrame += 1;
    if (SpriteFrame >= static_cast<int>(Sprites.size())) SpriteFrame = 0;
    if (SpriteMaterial) SpriteMaterial->SetTexture("_MainTex", Sprites[static_cast<size_t>(SpriteFrame)]);
  }
  co_await WaitForSeconds{SpriteFPS};
  StartCoroutine(SpriteRoutine());
}

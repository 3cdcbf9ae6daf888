/*
 * Awake builds a row of road segments, repeating the template kinds in order and laying them end
 * to end. Update then moves a segment the reference has passed to the far end, so a fixed number
 * of segments serves an endless road. `index` names the kind of the segment being handled and must
 * advance in step with `roads`, in both the layout and the update.
 */
#include "run/highway/ZEP_RoadPooling.h"

#include <string>

#include "platform/scene/Camera.h"

using namespace eng;

Ref<ZEP_RoadPooling> ZEP_RoadPooling::_Instance;

ZEP_RoadPooling* ZEP_RoadPooling::Instance() {
  return FindCached(_Instance);
}

void ZEP_RoadPooling::Awake() {
  instance = this;
  // Until a car is handed over the segments follow the main camera.
  if (Camera* main = Camera::main()) reference = main->transform();

  // A kind without a template is left out, so the row and its lengths stay in step.
  std::vector<PrefabRef> kinds;
  for (size_t i = 0; i < roadObjects.size(); ++i) {
    if (roadObjects[i].roadObject) kinds.push_back(roadObjects[i].roadObject);
    else Debug::LogError("ZEP_RoadPooling: road kind " + std::to_string(i) + " has no template and is left out");
  }
  if (kinds.empty()) Debug::LogError("ZEP_RoadPooling: no road templates: the highway has no road");
  if (roadAmountInPool < 0) roadAmountInPool = 0;
  roadLength.assign(kinds.size(), kSegmentLength);

  // Under the pool, so hiding the pool's object (a bot race) hides the row with it.
  GameObject* all = GameObject::Create("All Roads");
  all->transform()->SetParent(transform(), false);
  all->transform()->SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
  roads.clear();
  for (int n = 0; n < roadAmountInPool; ++n)
    for (const PrefabRef& kind : kinds) {
      GameObject* copy = Instantiate(kind);
      if (!copy) continue;
      copy->transform()->SetParent(all->transform(), true);
      roads.emplace_back(copy);
    }

  const int kindCount = static_cast<int>(roadLength.size());
  index = 0;
  for (size_t k = 0; k < roads.size(); ++k) {
    if (k > 0) {
      Transform* prev = roads[k - 1]->transform();
      Transform* t = roads[k]->transform();
      // The gap is the previous segment's length. With two kinds, the third segment is kind 0
      // again, so the step wraps back to kind 1.
      const int before = index == 0 ? kindCount - 1 : index - 1;
      t->setPosition({0, t->position().y, prev->position().z + roadLength[static_cast<size_t>(before)]});
    }
    index = (index + 1) % kindCount;
  }
  index = 0;
}

void ZEP_RoadPooling::Update() {
  // The roadLength test also protects the modulo below from a kind count of zero.
  if (!animateNow || !reference || roadLength.empty()) return;
  const int kindCount = static_cast<int>(roadLength.size());
  const float refZ = reference->position().z;
  const float count = static_cast<float>(roads.size());
  for (auto& road : roads) {
    const float length = roadLength[static_cast<size_t>(index)];
    if (GameObject* seg = road.get()) {
      Transform* t = seg->transform();
      const Vector3 p = t->position();
      // Moves by the whole row, which keeps the spacing because all kinds share one length. If
      // that were 100 with 6 segments, the one at z = 0 would go to 600 once the reference passed
      // 105; the extra 5% delays the move until the segment is well behind.
      if (refZ > p.z + 1.05f * length) t->setPosition({0, p.y, p.z + length * count});
    }
    // Advances for an empty entry too, so the following segments keep their own kind's length.
    index = (index + 1) % kindCount;
  }
}

void ZEP_RoadPooling::OnDestroy() {
  if (_Instance.get() == this) _Instance.reset();
}

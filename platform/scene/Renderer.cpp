/*
 * Holds a renderer's material slots and works out the world box of what it draws. materials_ and
 * owned_ run in parallel: a true flag marks a slot whose material is this renderer's own copy. The
 * getters make sure a first slot exists, the copying ones replace shared materials on first read,
 * and the setters clear the flags again.
 */
#include "platform/scene/Renderer.h"

#include "platform/engine/GameObject.h"
#include "platform/scene/Mesh.h"

namespace eng {

void Renderer::EnsureSlot() {
  if (!materials_.empty()) return;
  auto m = Material::Create();
  m->name = "Default-Material";
  materials_.push_back(std::move(m));
  owned_.push_back(false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() {
  EnsureSlot();
  return materials_[0];
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  EnsureSlot();
  if (!m) {
    // An emptied slot reads as a default material rather than as nothing.
    m = Material::Create();
    m->name = "Default-Material";
  }
  materials_[0] = std::move(m);
  owned_[0] = false;
}

std::shared_ptr<Material> Renderer::material() {
  EnsureSlot();
  // The flag makes the copy happen once, so later reads return the same instance and keep changes
  // made to it.
  if (!owned_[0]) {
    auto copy = Material::Copy(*materials_[0]);
    copy->name = materials_[0]->name + " (Instance)";
    materials_[0] = std::move(copy);
    owned_[0] = true;
  }
  return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::sharedMaterials() {
  EnsureSlot();
  return materials_;
}

// An empty list leaves no slots at all; the next getter then adds a default one through
// EnsureSlot.
void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
  materials_.clear();
  owned_.clear();
  for (auto& m : ms) {
    if (!m) {
      m = Material::Create();
      m->name = "Default-Material";
    }
    materials_.push_back(std::move(m));
    owned_.push_back(false);
  }
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  EnsureSlot();
  for (std::size_t i = 0; i < materials_.size(); ++i)
    if (!owned_[i]) {
      auto copy = Material::Copy(*materials_[i]);
      copy->name = materials_[i]->name + " (Instance)";
      materials_[i] = std::move(copy);
      owned_[i] = true;
    }
  // The caller gets a copy of the list, so replacing its entries leaves the slots alone, while
  // editing the materials does show here.
  return materials_;
}

bool Renderer::isInstance(int slot) const {
  return slot >= 0 && slot < static_cast<int>(owned_.size()) && owned_[slot];
}

Bounds Renderer::WorldBox(const Bounds& local) const {
  Transform* t = transform();
  if (!t) return local;
  Vector3 mn = local.min(), mx = local.max();
  // Starting from a real corner keeps the world origin out of the box.
  Bounds out(t->TransformPoint(mn), Vector3::zero());
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 takes max x, min y and max z. Under rotation any of the
    // eight can be the outermost.
    Vector3 corner{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    out.Encapsulate(t->TransformPoint(corner));
  }
  return out;
}

Bounds Renderer::bounds() const {
  Transform* t = transform();
  return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
}

Bounds MeshRenderer::bounds() const {
  auto* mf = GetComponent<MeshFilter>();
  if (!mf || !mf->sharedMesh()) return Renderer::bounds();
  return WorldBox(mf->sharedMesh()->bounds());
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite) return Renderer::bounds();
  return WorldBox(sprite->bounds());
}

}  // namespace eng

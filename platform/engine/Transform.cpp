/*
 * Keeps a tree of transforms, each storing position, rotation and scale relative to its parent,
 * and computes world values on demand by walking up the parents. World setters convert their input
 * into the parent's space and go through the local setters, which refuse non-finite values and
 * keep the old ones. SetParent and the sibling methods keep parent_ and the parent's children_ in
 * step.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace eng {
namespace {
// An axis scaled to zero cannot be undone, so it maps to 0 instead of infinity.
float safeInv(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
}  // namespace

void Transform::setLocalPosition(const Vector3& p) {
  if (!p.isFinite()) {
    Debug::LogError("Transform: refused a non-finite position for '" + name() + "'");
    return;
  }
  localPosition_ = p;
  changed();
}

void Transform::setLocalRotation(const Quaternion& q) {
  if (!q.isFinite()) {
    Debug::LogError("Transform: refused a non-finite rotation for '" + name() + "'");
    return;
  }
  // Normalizing on each write stops rounding errors from building up over repeated rotations.
  localRotation_ = q.normalized();
  changed();
}

void Transform::setLocalScale(const Vector3& s) {
  if (!s.isFinite()) {
    Debug::LogError("Transform: refused a non-finite scale for '" + name() + "'");
    return;
  }
  localScale_ = s;
  changed();
}

// Scales, rotates, then moves, and passes the result up to the root. With position x = 10, scale 2
// and no rotation, x = 3 becomes 3 * 2 + 10 = 16.
Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, outermost parent first: in the same example, x = 16
// gives (16 - 10) / 2 = 3.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  return {unrotated.x * safeInv(localScale_.x), unrotated.y * safeInv(localScale_.y),
          unrotated.z * safeInv(localScale_.z)};
}

// Leaves out the position, so the result depends on rotation and scale but not on where the object
// is.
Vector3 Transform::TransformVector(const Vector3& v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * inParent;
  return {unrotated.x * safeInv(localScale_.x), unrotated.y * safeInv(localScale_.y),
          unrotated.z * safeInv(localScale_.z)};
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vector3& p) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Since world rotation is parent * local, the local part is the inverse of the parent's rotation
// times the wanted one.
void Transform::setRotation(const Quaternion& q) {
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies scales axis by axis and ignores rotations, so it is exact only while the axes of
// scaled parents line up with the child's.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(const Vector3& d, Space space) {
  if (space == Space::World)
    setPosition(position() + d);
  else
    setPosition(position() + TransformDirection(d));
}

void Transform::Translate(const Vector3& d, const Transform* relativeTo) {
  if (relativeTo)
    setPosition(position() + relativeTo->TransformDirection(d));
  else
    Translate(d, Space::World);
}

// The side of the product picks the axes: multiplying on the right turns about the object's own
// axes, on the left about the world's.
void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else
    setRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the point, then the object itself by the same amount. Half a turn about
  // y around the origin takes (2, 0, 0) to (-2, 0, 0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds: " + std::to_string(index) + " of '" + name() + "'");
    return nullptr;
  }
  return children_[index];
}

// Follows a path such as "A/B" one level at a time: A among the direct children, then B among A's.
// The first child with a matching name wins; a missing part or an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject()->rootIndex();
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Erasing comes first, so the index counts places in the list without this child: moving A to 1
  // in A, B, C gives B, A, C. The clamp then sends a too large index to the end.
  s.erase(std::find(s.begin(), s.end(), this));
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop has to run over a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

// An object counts as its own child here, which lets SetParent refuse a transform as its own
// parent too.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  if (p && p->IsChildOf(this)) {
    Debug::LogError("Transform: cannot make '" + name() + "' a child of its own descendant");
    return;
  }
  // World values are read before relinking, because they are computed through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  // Without this branch the local values stay, and the object takes a new place relative to its
  // new parent.
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // Divides the old world scale by the new parent's: 6 under a parent of scale 2 becomes 3
    // locally.
    Vector3 ps = p ? p->lossyScale() : Vector3::one();
    localScale_ = {ws.x * safeInv(ps.x), ws.y * safeInv(ps.y), ws.z * safeInv(ps.z)};
  }
  changed();
  // Comes last, so the game object is told once the links and local values are final.
  gameObject()->OnParentChanged();
}

}  // namespace eng

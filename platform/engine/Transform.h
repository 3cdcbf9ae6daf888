/*
 * Stores a scene object's local pose with raw links to its parent and children. World directions,
 * Euler angles and the world-to-local matrix are worked out on each call from rotation() and
 * localToWorldMatrix(), so callers that need them repeatedly should keep the result. The inline
 * Euler and direction setters build a quaternion and hand it to setLocalRotation or setRotation,
 * which makes those two the route for their rotation writes.
 */
#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy (parent,
// ordered children, sibling index). World values are derived from the parent chain.
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace eng {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(const Quaternion& q);
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s);
  // Read back from the quaternion with each angle in 0..360, so the numbers may differ from those
  // set: y = -90 reads as 270, and x = 100 reads as about (80, 180, 180), the same rotation.
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vector3& e) { setRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // A zero vector makes LookRotation return identity, so the world rotation is then reset, not
  // kept.
  void setForward(const Vector3& f) { setRotation(Quaternion::LookRotation(f)); }

  void Translate(const Vector3& d, Space space = Space::Self);
  void Translate(const Vector3& d, const Transform* relativeTo);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up());

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
  }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  Matrix4x4 localToWorldMatrix() const;
  // Runs a full 4x4 inversion per call. If the matrix is singular, as with a zero scale on one
  // axis, the result is all zeros.
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Transform* parent() const { return parent_; }
  void setParent(Transform* p) { SetParent(p, true); }
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // This is the live list, not a copy. A loop that reparents or reorders children must iterate
  // over its own copy, since changing the vector can invalidate iterators.
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'; inactive children count.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  bool IsChildOf(const Transform* p) const;

  // Starts true, so the first reader sees a change. changed() only sets it; whoever polls the flag
  // has to clear it.
  bool hasChanged = true;

 private:
  friend class GameObject;
  friend class Engine;
  void changed() { hasChanged = true; }
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  // Null for a transform without a parent. The link is held twice, here and in the parent's
  // children_, so code that edits one side must edit the other.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace eng

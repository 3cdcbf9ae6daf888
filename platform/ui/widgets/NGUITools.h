#pragma once
// Object helpers of the toolkit: activity tests, searches up the hierarchy, hit rectangles
// sized to widgets, and children made under a parent.
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace eng {

class UIBoxCollider;

struct NGUITools {
  static bool GetActive(const GameObject* go) { return go && go->activeInHierarchy(); }
  static bool GetActive(const Behaviour* b) { return b && b->enabled() && b->gameObject()->activeInHierarchy(); }
  static void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
  }

  // The first T on `go` or an object above it, active or not.
  template <class T>
  static T* FindInParents(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  static T* FindInParents(const Transform* t) {
    return t ? FindInParents<T>(t->gameObject()) : nullptr;
  }

  // A hit rectangle on `go` sized to its widgets (kept when there is one already).
  static UIBoxCollider* AddWidgetCollider(GameObject* go);
  // Re-sizes the hit rectangle of `go` to its widgets.
  static void UpdateWidgetCollider(GameObject* go, bool considerInactive = false);
  // The depth a hit on `go` counts with: its widget's, else the highest of the widgets below it.
  static int CalculateRaycastDepth(const GameObject* go);
  // Tells the widgets at and below `go` that their parents changed (a new panel may draw them).
  static void MarkParentAsChanged(GameObject* go);

  // A new child object of `parent` (at its origin, layer of the parent).
  static GameObject* AddChild(GameObject* parent, std::string name = "GameObject");
  // A copy of the template under `parent`, at the parent's origin.
  static GameObject* AddChild(GameObject* parent, const PrefabRef& prefab);
};

}  // namespace eng

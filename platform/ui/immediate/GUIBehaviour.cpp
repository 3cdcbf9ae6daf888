/*
 * Keeps the enabled scripts in one shared list; enabling a listed script again moves it to the end
 * instead of duplicating it, and both list changes also drop references that have become null.
 */
#include "platform/ui/immediate/GUIBehaviour.h"

#include <algorithm>

#include "platform/ui/immediate/GUI.h"

namespace eng {

std::vector<Ref<GUIBehaviour>>& GUIBehaviour::list() {
  static std::vector<Ref<GUIBehaviour>> l;
  return l;
}

const std::vector<Ref<GUIBehaviour>>& GUIBehaviour::active() { return list(); }

void GUIBehaviour::OnEnable() {
  auto& l = list();
  std::erase_if(l, [this](const Ref<GUIBehaviour>& r) { return !r || r.get() == this; });
  l.emplace_back(this);
}

void GUIBehaviour::OnDisable() {
  std::erase_if(list(), [this](const Ref<GUIBehaviour>& r) { return !r || r.get() == this; });
}

void GUIBehaviour::LateUpdate() { GUI::RunPass(); }

}  // namespace eng

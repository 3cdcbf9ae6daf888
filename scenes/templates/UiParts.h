#pragma once
// Small builders for the scene's engine-UI objects, shared by the HUD and the run's menus.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/ui/canvas/RectTransform.h"

namespace scenes {

// The object's UI rectangle, added when it has none.
eng::RectTransform* UiRect(eng::GameObject* go);
// A full-screen overlay canvas on `go`, drawn in sorting order `order`.
void MakeOverlayCanvas(eng::GameObject* go, int order);
// A child UI object `size` big, at `pos` from the point `anchor` of its parent.
eng::GameObject* UiChild(eng::GameObject* parent, const std::string& name, eng::Vector2 anchor, eng::Vector2 pos,
                         eng::Vector2 size);

}  // namespace scenes

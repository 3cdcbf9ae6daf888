#pragma once
// Small builders for the scenes' engine-UI objects, shared by the HUD, the run's menus, the
// start scene and the developer scenes.
#include <string>

#include "platform/math/Color.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Text.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/ui/canvas/RectTransform.h"

namespace scenes {

// The colours every screen of the game shares: buttons, second-rank buttons, texts.
inline const eng::Color kUiButton(0.22f, 0.46f, 0.85f, 1);
inline const eng::Color kUiSecondButton(0.25f, 0.28f, 0.34f, 1);
inline const eng::Color kUiText(1, 1, 1, 1);

// The object's UI rectangle, added when it has none.
eng::RectTransform* UiRect(eng::GameObject* go);
// A full-screen overlay canvas on `go`, drawn in sorting order `order`.
void MakeOverlayCanvas(eng::GameObject* go, int order);
// A child UI object `size` big, at `pos` from the point `anchor` of its parent.
eng::GameObject* UiChild(eng::GameObject* parent, const std::string& name, eng::Vector2 anchor, eng::Vector2 pos,
                         eng::Vector2 size);
// A child `size` big whose top-left corner sits at `topLeft` from its parent's top-left.
eng::GameObject* UiPlace(eng::GameObject* parent, const std::string& name, eng::Vector2 topLeft, eng::Vector2 size);
// A child covering its whole parent.
eng::GameObject* UiCover(eng::GameObject* parent, const std::string& name);
// A flat colour on `go`; `catchesPointer` says whether taps stop at it.
eng::Image* UiFill(eng::GameObject* go, const eng::Color& color, bool catchesPointer = true);
// A text on `go` that taps pass through.
eng::Text* UiText(eng::GameObject* go, const std::string& text, int fontSize, const eng::Color& color,
                  eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

}  // namespace scenes

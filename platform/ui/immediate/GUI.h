#pragma once
// The immediate-mode GUI of developer windows: scripts draw labels, buttons and windows from
// their OnGUI (see GUIBehaviour) once a frame, and the pass leaves a draw list that the
// renderer paints over the UI in a window and that tests read headless. Rectangles are in
// screen pixels from the top-left corner, y downwards; the mouse drives buttons and drags.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/ui/canvas/Text.h"

namespace eng {

struct GUIStyle {
  Color textColor{1, 1, 1, 1};
  Color background{0, 0, 0, 0};  // fully clear: no box behind the text
  TextAnchor alignment = TextAnchor::UpperLeft;
  int fontSize = 14;
};

struct GUISkin {
  GUIStyle label;
  GUIStyle button{{1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 0.85f}, TextAnchor::MiddleCenter, 14};
  GUIStyle box{{1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 0.7f}, TextAnchor::UpperCenter, 14};
  GUIStyle window{{1, 1, 1, 1}, {0.15f, 0.15f, 0.15f, 0.8f}, TextAnchor::UpperCenter, 14};
};

// One thing painted by the last pass, in screen pixels from the top-left corner.
struct GUIDrawCommand {
  enum class Kind { Box, Text };
  Kind kind = Kind::Box;
  Rect rect;
  Color color;  // the box fill or the text colour, already tinted by GUI::color
  std::string text;
  TextAnchor alignment = TextAnchor::UpperLeft;
  int fontSize = 14;
};

class GUI {
 public:
  // Tint of everything drawn after it in the pass; reset to white at the start of each pass.
  static Color color;
  static GUISkin& skin();

  static void Label(const Rect& r, std::string_view text);
  static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
  static void Box(const Rect& r, std::string_view text);
  // True on the frame the mouse button is released over the button it was pressed on.
  static bool Button(const Rect& r, std::string_view text);

  using WindowFunction = std::function<void(int id)>;
  // A window at `r`: its background, then `fn` with rectangles relative to the window's
  // corner. Returns the window's rectangle after this pass (moved when dragged).
  static Rect Window(int id, const Rect& r, const WindowFunction& fn, std::string_view title);
  // Inside a window function: pressing anywhere on the window (or in `area`, relative to the
  // window) and moving the mouse drags it.
  static void DragWindow();
  static void DragWindow(const Rect& area);

  // Runs every enabled GUIBehaviour's OnGUI, once per frame (later calls in the same frame do
  // nothing), replacing the draw list.
  static void RunPass();
  static std::span<const GUIDrawCommand> drawList();
  // Forgets drags, presses and the draw list (a new engine).
  static void Reset();
};

}  // namespace eng

/*
 * Draws and hit-tests in the same call: RunPass latches the mouse, rewinds the draw list and runs
 * the active scripts, whose calls append commands through Draw and Emit and answer clicks at once
 * from the shared PassState. The active control and the dragged window outlive a pass there, which
 * is how a release finds its earlier press. Call order matters, since controls are numbered as
 * they are drawn and rectangles are shifted by the window whose function is running.
 */
#include "platform/ui/immediate/GUI.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/ui/immediate/GUIBehaviour.h"

namespace eng {

Color GUI::color{1, 1, 1, 1};

namespace {

struct PassState {
  GUISkin skin;
  std::vector<GUIDrawCommand> commands;  // slots reused from pass to pass
  std::size_t used = 0;
  std::vector<Ref<GUIBehaviour>> scripts;  // this pass's scripts
  long long lastFrame = -1;
  const Engine* engine = nullptr;  // the engine the frame number belongs to
  Vector2 mouse;
  Vector2 grab;  // where the dragged window was grabbed, from its corner
  bool down = false, pressed = false, released = false;
  int nextControl = 0;
  int activeControl = 0;  // the button the mouse was pressed on
  int draggedWindow = -1;
  // The window whose function runs now.
  bool inWindow = false;
  int windowId = 0;
  Rect windowRect;
};

PassState& S() {
  static PassState s;
  return s;
}

Rect ToScreen(const Rect& r) {
  const PassState& s = S();
  if (!s.inWindow) return r;
  return {r.x + s.windowRect.x, r.y + s.windowRect.y, r.width, r.height};
}

// The returned reference holds only until the next Emit, which may grow the vector and move its
// elements. Text is cleared because slots are reused.
GUIDrawCommand& Emit(GUIDrawCommand::Kind kind, const Rect& r, const Color& c) {
  PassState& s = S();
  if (s.used == s.commands.size()) s.commands.emplace_back();
  GUIDrawCommand& cmd = s.commands[s.used++];
  cmd.kind = kind;
  cmd.rect = r;
  cmd.color = c * GUI::color;
  cmd.text.clear();
  return cmd;
}

void Draw(const Rect& screenRect, std::string_view text, const GUIStyle& style) {
  if (style.background.a > 0) Emit(GUIDrawCommand::Kind::Box, screenRect, style.background);
  if (text.empty()) return;
  GUIDrawCommand& t = Emit(GUIDrawCommand::Kind::Text, screenRect, style.textColor);
  t.text.assign(text);
  t.alignment = style.alignment;
  t.fontSize = style.fontSize;
}

}  // namespace

GUISkin& GUI::skin() { return S().skin; }

void GUI::Label(const Rect& r, std::string_view text) { Label(r, text, skin().label); }

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) { Draw(ToScreen(r), text, style); }

void GUI::Box(const Rect& r, std::string_view text) { Draw(ToScreen(r), text, skin().box); }

bool GUI::Button(const Rect& r, std::string_view text) {
  PassState& s = S();
  // The number is the button's place in the pass, so a press and its release match only if the
  // same buttons are drawn in the same order on both frames.
  const int id = ++s.nextControl;
  const Rect screen = ToScreen(r);
  Draw(screen, text, skin().button);
  const bool over = screen.Contains(s.mouse);
  if (s.pressed && over) s.activeControl = id;
  if (s.released && s.activeControl == id) {
    s.activeControl = 0;
    return over;
  }
  return false;
}

Rect GUI::Window(int id, const Rect& r, const WindowFunction& fn, std::string_view title) {
  PassState& s = S();
  Draw(r, title, skin().window);
  // The outer window's state is put back after the function, so windows can nest; the inner
  // rectangle is still taken as screen pixels, not relative to the outer one.
  const bool wasIn = s.inWindow;
  const int outerId = s.windowId;
  const Rect outerRect = s.windowRect;
  s.inWindow = true;
  s.windowId = id;
  s.windowRect = r;
  if (fn) fn(id);
  s.inWindow = wasIn;
  s.windowId = outerId;
  s.windowRect = outerRect;
  Rect result = r;
  // Checked after the function, where DragWindow may just have started the drag. A window at (100,
  // 50) pressed at (110, 60) stores a grab of (10, 10); with the mouse at (130, 80) it returns
  // (120, 70).
  if (s.draggedWindow == id) {
    if (s.down) {
      // The point grabbed stays under the mouse.
      result.x = s.mouse.x - s.grab.x;
      result.y = s.mouse.y - s.grab.y;
    } else {
      s.draggedWindow = -1;
    }
  }
  return result;
}

void GUI::DragWindow() {
  PassState& s = S();
  DragWindow({0, 0, s.windowRect.width, s.windowRect.height});
}

void GUI::DragWindow(const Rect& area) {
  PassState& s = S();
  if (!s.inWindow) return;
  // A button drawn earlier in the pass that took the press has set activeControl and so blocks the
  // drag; call DragWindow after the window's buttons.
  if (s.pressed && s.activeControl == 0 && ToScreen(area).Contains(s.mouse)) {
    s.draggedWindow = s.windowId;
    s.grab = {s.mouse.x - s.windowRect.x, s.mouse.y - s.windowRect.y};
  }
}

void GUI::RunPass() {
  PassState& s = S();
  Engine& engine = Engine::current();
  const long long frame = engine.frameCount();
  if (s.engine == &engine && s.lastFrame == frame) return;
  if (s.engine != &engine) Reset();
  s.engine = &engine;
  s.lastFrame = frame;

  const Vector3 m = Input::mousePosition();
  // Input counts y from the bottom, the GUI from the top: at height 600, y 580 becomes 20.
  s.mouse = {m.x, static_cast<float>(Screen::height) - m.y};
  s.down = Input::GetMouseButton(0);
  s.pressed = Input::GetMouseButtonDown(0);
  s.released = Input::GetMouseButtonUp(0);
  if (s.pressed) s.activeControl = 0;
  s.used = 0;
  s.nextControl = 0;
  color = Color(1, 1, 1, 1);
  // A copy, as an OnGUI may switch scripts on or off; the buffer is kept from pass to pass.
  s.scripts.assign(GUIBehaviour::active().begin(), GUIBehaviour::active().end());
  for (const Ref<GUIBehaviour>& b : s.scripts)
    if (b && b->isActiveAndEnabled()) b->OnGUI();
  color = Color(1, 1, 1, 1);
  // Ends a drag even when its window was not drawn this pass.
  if (!s.down) s.draggedWindow = -1;
}

std::span<const GUIDrawCommand> GUI::drawList() {
  const PassState& s = S();
  return {s.commands.data(), s.used};
}

void GUI::Reset() {
  PassState& s = S();
  s.used = 0;
  s.lastFrame = -1;
  s.engine = nullptr;
  s.mouse = s.grab = {};
  s.down = s.pressed = s.released = false;
  s.activeControl = 0;
  s.draggedWindow = -1;
  s.inWindow = false;
  color = Color(1, 1, 1, 1);
}

}  // namespace eng

// The immediate-mode GUI's draw list, painted over the rest of the UI.
#include "platform/render/FrameRenderer.h"

#include "platform/text/Utf8.h"
#include "platform/ui/canvas/Font.h"
#include "platform/ui/immediate/GUI.h"

namespace eng {

void FrameRenderer::DrawImmediateGUI(int, int height) {
  const auto list = GUI::drawList();
  if (list.empty()) return;
  const ToScreen pixels = [](const Vector3& p) { return Vector2{p.x, p.y}; };
  const Font& font = *Font::Default();
  std::vector<UIVertex2> quad;
  std::vector<std::u32string> lines(1);
  for (const GUIDrawCommand& c : list) {
    // The GUI counts y down from the top; the UI pixels count it up from the bottom.
    const float bottom = static_cast<float>(height) - c.rect.yMax(), top = static_cast<float>(height) - c.rect.y;
    if (c.kind == GUIDrawCommand::Kind::Box) {
      const Color32 k(c.color);
      const float x0 = c.rect.x, x1 = c.rect.xMax();
      const UIVertex2 v[4] = {{x0, bottom, 0, 0, k.r, k.g, k.b, k.a},
                              {x0, top, 0, 1, k.r, k.g, k.b, k.a},
                              {x1, top, 1, 1, k.r, k.g, k.b, k.a},
                              {x1, bottom, 1, 0, k.r, k.g, k.b, k.a}};
      quad.clear();
      for (int i : {0, 1, 2, 2, 3, 0}) quad.push_back(v[i]);
      Triangles(TextureId({}), false, {}, quad);
      continue;
    }
    lines[0] = Utf8ToUtf32(c.text);
    const float size = static_cast<float>(c.fontSize);
    const int a = static_cast<int>(c.alignment);
    DrawTextLines(lines, font.name(), size, 0, size * font.lineHeight(), {c.rect.x, bottom, c.rect.xMax(), top}, a % 3,
                  a / 3, pixels, {0, 0}, c.color, {});
  }
}

}  // namespace eng

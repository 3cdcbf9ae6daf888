// The UI pass of the frame: the toolkit's panels (widgets by depth, clipped to their panels'
// regions), then the engine UI's canvases (graphics in hierarchy order, clipped by masks),
// all in screen pixels over the 3D views.
#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GL.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/text/Utf8.h"
#include "platform/ui/canvas/Canvas.h"
#include "platform/ui/canvas/Graphic.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/Mask.h"
#include "platform/ui/canvas/RectMask2D.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "platform/ui/effects/CanvasGroup.h"
#include "platform/ui/widgets/UI2DSprite.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UILabel.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/widgets/UISprite.h"
#include "platform/ui/widgets/UIWidget.h"

namespace eng {

namespace {

// Where the toolkit's objects on a layer are seen from: the event camera for that layer.
FrameRenderer::ToScreen ToolkitView(const GameObject* go) {
  // Tries the layer's own camera, then the main event camera, then a fixed view, so the caller
  // gets a usable function in each case.
  UICamera* cam = UICamera::FindCameraForLayer(go->layer());
  if (!cam) cam = UICamera::mainCamera();
  if (cam) {
    // The returned function can outlive the camera, so it holds a Ref and tests it on each call.
    // Once the camera is gone, world x and y pass through as pixels.
    Ref<UICamera> ref = cam;
    return [ref](const Vector3& w) {
      if (!ref) return Vector2{w.x, w.y};
      Vector3 s = ref->WorldToScreenPoint(w);
      return Vector2{s.x, s.y};
    };
  }
  // No event camera: the view a UI root expects, orthographic size 1 at the origin.
  return [](const Vector3& w) {
    // On a 1600 by 800 screen the aspect is 2, so world x from -2 to 2 covers pixels 0 to 1600 and
    // y from -1 to 1 covers 0 to 800. The max calls keep a zero-sized screen from causing a
    // division by zero.
    float aspect = static_cast<float>(std::max(Screen::width, 1)) / static_cast<float>(std::max(Screen::height, 1));
    return Vector2{(w.x / aspect + 1) * 0.5f * static_cast<float>(Screen::width),
                   (w.y + 1) * 0.5f * static_cast<float>(Screen::height)};
  };
}

// Chooses the projection by render mode. Overlay canvases already hold pixels in their world
// coordinates; the camera modes project through a camera and fall back to plain pixels when none
// is found.
FrameRenderer::ToScreen CanvasView(Canvas* canvas) {
  auto pixels = [](const Vector3& w) { return Vector2{w.x, w.y}; };
  if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) return pixels;
  if (canvas->renderMode == RenderMode::ScreenSpaceCamera) {
    if (UICamera* ui = canvas->eventCamera()) {
      Ref<UICamera> ref = ui;
      return [ref](const Vector3& w) {
        if (!ref) return Vector2{w.x, w.y};
        Vector3 s = ref->WorldToScreenPoint(w);
        return Vector2{s.x, s.y};
      };
    }
    return pixels;
  }
  // The world camera may be of either camera type, so both casts are tried. A cast of null gives
  // null, which lets an unset camera fall through to the main one.
  Component* seen = canvas->worldCamera.get();
  if (auto* ui = dynamic_cast<UICamera*>(seen)) {
    Ref<UICamera> ref = ui;
    return [ref](const Vector3& w) {
      if (!ref) return Vector2{w.x, w.y};
      Vector3 s = ref->WorldToScreenPoint(w);
      return Vector2{s.x, s.y};
    };
  }
  Camera* cam = dynamic_cast<Camera*>(seen);
  if (!cam) cam = Camera::main();
  if (!cam) return pixels;
  Ref<Camera> ref = cam;
  return [ref](const Vector3& w) {
    if (!ref) return Vector2{w.x, w.y};
    Vector3 s = ref->WorldToScreenPoint(w);
    return Vector2{s.x, s.y};
  };
}

// Chains local to world to screen. The matrix is captured when the view is built, so a transform
// moved afterwards is not followed by a view that already exists.
FrameRenderer::ToScreen LocalView(const FrameRenderer::ToScreen& worldToScreen, const Transform* t) {
  Matrix4x4 m = t->localToWorldMatrix();
  return [worldToScreen, m](const Vector3& p) { return worldToScreen(m.MultiplyPoint3x4(p)); };
}

// Replaces the colour's alpha instead of multiplying it, so the caller must pass the alpha it
// finally wants.
Color32 WithAlpha(Color c, float a) {
  c.a = a;
  return Color32(c);
}

// Points of the filled part of a unit square, as a convex polygon (fan from the first point).
std::vector<Vector2> FillPolygon(UIBasicSprite::FillDirection dir, float amount, bool invert) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  using D = UIBasicSprite::FillDirection;
  if (dir == D::Horizontal) {
    // An inverted fill grows from the far side: an amount of 0.25 covers 0.75 to 1 instead of 0 to
    // 0.25.
    float a = invert ? 1 - amount : 0, b = invert ? 1 : amount;
    return {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
  }
  if (dir == D::Vertical) {
    float a = invert ? 1 - amount : 0, b = invert ? 1 : amount;
    return {{0, a}, {0, b}, {1, b}, {1, a}};
  }
  // Radial: a fan from the centre over the square's outline, clockwise from the start.
  Vector2 centre;
  // Angles are in degrees, counted anticlockwise from the right, so 90 points up. The quarter
  // turns about the bottom left corner, the half about the middle of the bottom edge and the full
  // circle about the centre.
  float start, sweep;
  if (dir == D::Radial90) {
    centre = {0, 0}, start = 90, sweep = 90;
  } else if (dir == D::Radial180) {
    centre = {0.5f, 0}, start = 180, sweep = 180;
  } else {
    centre = {0.5f, 0.5f}, start = 90, sweep = 360;
  }
  float total = sweep * amount;
  float sign = invert ? 1.0f : -1.0f;
  std::vector<Vector2> pts{centre};
  // Places outline points at most 3 degrees apart: a sweep of 90 gives 31 points. The minimum of
  // two keeps the division by steps - 1 below valid when the sweep is zero.
  const int steps = std::max(2, static_cast<int>(std::ceil(total / 3.0f)) + 1);
  for (int i = 0; i < steps; ++i) {
    float ang = (start + sign * total * static_cast<float>(i) / static_cast<float>(steps - 1)) * Mathf::Deg2Rad;
    float dx = std::cos(ang), dy = std::sin(ang);
    // The ray from the centre to the square's edge.
    float tx = std::abs(dx) > 1e-6f ? ((dx > 0 ? 1 - centre.x : centre.x) / std::abs(dx)) : 1e9f;
    // A direction almost parallel to an edge gets a huge distance, so the other axis decides.
    float ty = std::abs(dy) > 1e-6f ? ((dy > 0 ? 1 - centre.y : centre.y) / std::abs(dy)) : 1e9f;
    // The nearer edge is the one the ray meets first. From the centre at 45 degrees both distances
    // are about 0.707 and the point is (1, 1); straight up, ty is 0.5 and the point is (0.5, 1).
    float t = std::min(tx, ty);
    pts.push_back({centre.x + dx * t, centre.y + dy * t});
  }
  return pts;
}

}  // namespace

// With depth testing off, whatever is drawn later covers what came before, so the order of the
// three passes is the stacking order: toolkit, canvases, immediate GUI.
void FrameRenderer::DrawUI(int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawToolkit(width, height);
  DrawCanvases(width, height);
  DrawImmediateGUI(width, height);
  // The passes only queue triangles, and the last batch is still waiting here. It must go out
  // before blending and scissoring are switched off.
  FlushUI();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  // A depth clear has no effect while depth writes are masked, so the mask must be open again
  // before the next frame's clear.
  glDepthMask(GL_TRUE);
}

// The box holds left, bottom, right and top in local units. All four corners are projected and
// their bounds taken, so a rotated box clips to the upright rectangle around it.
FrameRenderer::Scissor FrameRenderer::ClipOf(const ToScreen& localToScreen, const Vector4& box, const Scissor& outer) const {
  Vector2 p[4] = {localToScreen({box.x, box.y, 0}), localToScreen({box.x, box.w, 0}), localToScreen({box.z, box.w, 0}),
                  localToScreen({box.z, box.y, 0})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  Scissor s;
  s.on = true;
  // Rounds outwards so partly covered edge pixels stay visible: 10.3 to 20.6 becomes 10 to 21, a
  // width of 11.
  s.x = static_cast<int>(std::floor(x0));
  s.y = static_cast<int>(std::floor(y0));
  int right = static_cast<int>(std::ceil(x1)), top = static_cast<int>(std::ceil(y1));
  // Intersects with the enclosing region, so nesting can only shrink a clip. A box from 10 to 21
  // inside an outer one from 0 to 15 keeps 10 to 15.
  if (outer.on) {
    s.x = std::max(s.x, outer.x);
    s.y = std::max(s.y, outer.y);
    right = std::min(right, outer.x + outer.w);
    top = std::min(top, outer.y + outer.h);
  }
  // Regions that do not overlap end with size zero while the clip stays on, which means nothing is
  // visible. A negative size would be an error in glScissor.
  s.w = std::max(0, right - s.x);
  s.h = std::max(0, top - s.y);
  return s;
}

// Panels are drawn in the order of the panel list, and depth sorts widgets only within their own
// panel.
void FrameRenderer::DrawToolkit(int, int) {
  for (UIPanel* panel : UIPanel::list()) {
    if (panel->finalAlpha() < 0.001f) continue;
    // The panel's clip region, within every clipping panel above it.
    Scissor clip;
    std::vector<UIPanel*> chain;
    // Collects the panel and its ancestors, innermost first, by searching again from the parent of
    // each panel found.
    for (UIPanel* p = panel; p;) {
      chain.push_back(p);
      Transform* up = p->transform()->parent();
      p = up ? UIPanel::Find(up) : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      UIPanel* p = *it;
      if (!p->hasClipping()) continue;
      Vector4 cr = p->finalClipRegion();
      // The clip region is a centre and a size, while ClipOf wants corners: (0, 0, 200, 100)
      // becomes (-100, -50, 100, 50).
      Vector4 box{cr.x - cr.z * 0.5f, cr.y - cr.w * 0.5f, cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f};
      // Each region is in its own panel's local space, and that panel's layer may have a different
      // camera, so the view is rebuilt for each panel in the chain.
      clip = ClipOf(LocalView(ToolkitView(p->gameObject()), p->transform()), box, clip);
    }
    if (clip.on && (clip.w <= 0 || clip.h <= 0)) continue;
    std::vector<UIWidget*> widgets;
    for (UIWidget* w : panel->widgets())
      if (w->isVisible()) widgets.push_back(w);
    // The stable sort keeps widgets of equal depth in the panel's own order, so their overlap does
    // not change from frame to frame.
    std::stable_sort(widgets.begin(), widgets.end(), [](UIWidget* a, UIWidget* b) { return a->depth() < b->depth(); });
    for (UIWidget* w : widgets) DrawWidget(w, clip, ToolkitView(w->gameObject()));
  }
}

// Labels go to DrawLabel. For sprites this first settles the texture, its rectangle and the
// border, then draws a filled shape, a single quad or nine slices. Positions stay in local units
// until emitPolygon projects them.
void FrameRenderer::DrawWidget(UIWidget* w, const Scissor& clip, const ToScreen& worldToScreen) {
  ToScreen toScreen = LocalView(worldToScreen, w->transform());
  if (auto* label = dynamic_cast<UILabel*>(w)) {
    DrawLabel(label, clip, toScreen);
    return;
  }
  auto* basic = dynamic_cast<UIBasicSprite*>(w);
  if (!basic) return;  // a bare widget is an invisible rectangle

  std::shared_ptr<Texture2D> tex;
  Vector4 uvRect{0, 0, 1, 1};  // u0, v0, u1, v1
  Vector4 border;              // left, bottom, right, top in local units
  if (auto* sprite = dynamic_cast<UISprite*>(w)) {
    const UISpriteData* sd = sprite->GetAtlasSprite();
    // A sprite name the atlas does not know draws nothing and is not counted as a widget.
    if (!sd) return;
    const UIAtlas* atlas = sprite->atlas().get();
    tex = AtlasTexture(atlas, atlas->textureName, atlas->name);
    if (tex) {
      // Atlas rectangles count rows from the top of the picture.
      float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
      // Turns rows counted from the top into v counted from the bottom. A sprite at y 0 with
      // height 64 in a picture 256 high gets v from 0.75 to 1.
      uvRect = {sd->x / W, 1 - (sd->y + sd->height) / H, (sd->x + sd->width) / W, 1 - sd->y / H};
    }
    // Atlas borders are in picture pixels; pixelSize scales them to local units. The slicing below
    // divides by it again to get back to texture coordinates.
    float ps = atlas->pixelSize;
    border = {sd->borderLeft * ps, sd->borderBottom * ps, sd->borderRight * ps, sd->borderTop * ps};
  } else if (auto* s2d = dynamic_cast<UI2DSprite*>(w)) {
    const auto& sp = s2d->sprite2D();
    if (!sp || !sp->texture()) return;
    tex = sp->texture();
    float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
    Rect r = sp->rect();
    uvRect = {r.x / W, r.y / H, r.xMax() / W, r.yMax() / H};
    border = sp->border;
  } else {
    return;
  }
  ++counts_.widgets;
  const unsigned texId = tex ? TextureId(tex) : whiteTex_;
  // Flipping swaps the ends of the texture rectangle and leaves the geometry alone, so the start
  // can be larger than the end from here on.
  if (basic->flip() == UIBasicSprite::Flip::Horizontally || basic->flip() == UIBasicSprite::Flip::Both)
    std::swap(uvRect.x, uvRect.z);
  if (basic->flip() == UIBasicSprite::Flip::Vertically || basic->flip() == UIBasicSprite::Flip::Both)
    std::swap(uvRect.y, uvRect.w);
  const Vector4 d = w->drawingDimensions();
  const Color32 col = WithAlpha(w->color(), w->finalAlpha());

  // Maps points of the unit square into both the box and the texture rectangle, then cuts them
  // into a fan around the first point. A shape of n points gives n - 2 triangles, so each outline
  // point must be visible from the first.
  auto emitPolygon = [&](const std::vector<Vector2>& unit, const Vector4& box, const Vector4& uv) {
    std::vector<UIVertex2> verts;
    auto vert = [&](Vector2 u) {
      Vector2 p = toScreen({Mathf::Lerp(box.x, box.z, u.x), Mathf::Lerp(box.y, box.w, u.y), 0});
      return UIVertex2{p.x, p.y, Mathf::LerpUnclamped(uv.x, uv.z, u.x), Mathf::LerpUnclamped(uv.y, uv.w, u.y), col.r, col.g, col.b, col.a};
    };
    for (std::size_t i = 1; i + 1 < unit.size(); ++i) {
      verts.push_back(vert(unit[0]));
      verts.push_back(vert(unit[i]));
      verts.push_back(vert(unit[i + 1]));
    }
    Triangles(texId, false, clip, verts);
  };
  const std::vector<Vector2> whole{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

  if (basic->type() == UIBasicSprite::Type::Filled) {
    if (basic->fillAmount() <= 0.001f) return;
    // The same polygon cuts position and texture, so a partial fill reveals part of the picture
    // instead of squeezing all of it.
    emitPolygon(FillPolygon(basic->fillDirection(), basic->fillAmount(), basic->invert()), d, uvRect);
    return;
  }
  // Advanced sprites are sliced like Sliced ones. The remaining types, and sliced sprites with no
  // border or no texture, become one stretched quad.
  const bool sliced = basic->type() == UIBasicSprite::Type::Sliced || basic->type() == UIBasicSprite::Type::Advanced;
  if (!sliced || (border.x == 0 && border.y == 0 && border.z == 0 && border.w == 0) || !tex) {
    emitPolygon(whole, d, uvRect);
    return;
  }
  // Nine slices: corners keep their size, edges and centre stretch.
  const float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
  float bl = border.x, bb = border.y, br = border.z, bt = border.w;
  // Shrinks all borders by one factor when the rectangle is too small for them. Borders of 30 and
  // 30 in a width of 40 give 2/3, so each side takes 20 and the centre column vanishes. The small
  // minimum avoids dividing by zero.
  float scale = std::min({1.0f, (d.z - d.x) / std::max(bl + br, 1e-3f), (d.w - d.y) / std::max(bb + bt, 1e-3f)});
  float xs[4] = {d.x, d.x + bl * scale, d.z - br * scale, d.z};
  float ys[4] = {d.y, d.y + bb * scale, d.w - bt * scale, d.w};
  // The border in texture coordinates (pixel borders of the picture).
  float ps = 1;
  if (auto* sprite = dynamic_cast<UISprite*>(w)) ps = sprite->atlas()->pixelSize > 0 ? sprite->atlas()->pixelSize : 1;
  // Texture distance per local unit, with the sign following a flipped rectangle so that the steps
  // lead inwards. A border of 8 pixels at pixelSize 2 is 16 units; in a picture 128 wide it comes
  // back as 8/128.
  float du = (uvRect.z > uvRect.x ? 1 : -1) / W / ps, dv = (uvRect.w > uvRect.y ? 1 : -1) / H / ps;
  // Uses the unscaled borders, so corners squeezed by a small rectangle still show their whole
  // picture.
  float us[4] = {uvRect.x, uvRect.x + bl * du, uvRect.z - br * du, uvRect.z};
  float vs[4] = {uvRect.y, uvRect.y + bb * dv, uvRect.w - bt * dv, uvRect.w};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      // Columns and rows of no size, from a zero border or a centre squeezed away, are left out.
      if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
      emitPolygon(whole, {xs[xi], ys[yi], xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi], us[xi + 1], vs[yi + 1]});
    }
}

// Splits the processed text into lines, works out alignment and line height, then lets
// DrawTextLines lay out the same lines once for each effect copy and once for the text itself.
void FrameRenderer::DrawLabel(UILabel* label, const Scissor& clip, const ToScreen& toScreen) {
  const std::string& text = label->processedText();
  if (text.empty()) return;
  ++counts_.widgets;
  std::vector<std::u32string> lines;
  std::u32string all = Utf8ToUtf32(text), cur;
  for (char32_t c : all) {
    if (c == U'\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // The last line has no newline after it, so it is added here. Text ending in a newline therefore
  // gets an empty final line, which counts in the vertical alignment.
  lines.push_back(cur);

  const Font& metrics = label->trueTypeFont() ? *label->trueTypeFont() : *Font::Default();
  const float size = static_cast<float>(label->finalFontSize());
  // Spacing is added on top of the font's line height: size 20 with a factor of 1.2 and a spacing
  // of 4 gives 28 units.
  const float lineHeight = size * metrics.lineHeight() + label->spacingY();
  using P = UIWidget::Pivot;
  const P pv = label->pivot();
  int column = (pv == P::TopLeft || pv == P::Left || pv == P::BottomLeft)     ? 0
               : (pv == P::TopRight || pv == P::Right || pv == P::BottomRight) ? 2
                                                                                : 1;
  int vAlign = (pv == P::TopLeft || pv == P::Top || pv == P::TopRight)             ? 0
               : (pv == P::BottomLeft || pv == P::Bottom || pv == P::BottomRight) ? 2
                                                                                   : 1;
  // The pivot's column is the default, and an explicit alignment replaces it. Justified text is
  // set flush left.
  int hAlign = column;
  switch (label->printSettings().alignment) {
    case NGUIText::Alignment::Left:
    case NGUIText::Alignment::Justified: hAlign = 0; break;
    case NGUIText::Alignment::Center: hAlign = 1; break;
    case NGUIText::Alignment::Right: hAlign = 2; break;
    default: break;  // Automatic (or the game's own value left unresolved): by the pivot
  }
  const Vector4 box = label->drawingDimensions();
  const float alpha = label->finalAlpha();
  const std::string& fontName = metrics.name();
  auto draw = [&](Vector2 offset, Color c) {
    DrawTextLines(lines, fontName, size, label->spacingX(), lineHeight, box, hAlign, vAlign, toScreen, offset, c, clip);
  };
  // Effect copies are queued before the text so that the text lies over them.
  if (label->effectStyle != UILabel::Effect::None) {
    Color ec = label->effectColor;
    // The effect keeps its own transparency and fades along with the label.
    ec.a *= alpha;
    // The effect distance is in the label's units: turn it into pixels.
    Vector2 unit = toScreen({1, 0, 0}) - toScreen({0, 0, 0});
    float s = unit.magnitude();
    Vector2 e{label->effectDistance.x * s, label->effectDistance.y * s};
    // Screen y points up, so -e.y puts the shadow below. An outline adds the other three
    // diagonals, and Outline8 adds the four straight directions, making eight copies under the
    // text.
    draw({e.x, -e.y}, ec);
    if (label->effectStyle != UILabel::Effect::Shadow) {
      draw({-e.x, e.y}, ec);
      draw({e.x, e.y}, ec);
      draw({-e.x, -e.y}, ec);
      if (label->effectStyle == UILabel::Effect::Outline8) {
        draw({0, e.y}, ec);
        draw({0, -e.y}, ec);
        draw({e.x, 0}, ec);
        draw({-e.x, 0}, ec);
      }
    }
  }
  Color c = label->color();
  c.a = alpha;
  draw({0, 0}, c);
}

// Lays lines out in screen pixels and queues one quad per visible glyph. The box and line height
// arrive in local units, while offsetPx is already in pixels.
void FrameRenderer::DrawTextLines(const std::vector<std::u32string>& lines, const std::string& fontName, float fontSize,
                                  float spacingX, float lineHeight, const Vector4& box, int hAlign, int vAlign,
                                  const ToScreen& toScreen, Vector2 offsetPx, Color color, const Scissor& clip) {
  if (!fonts_.usable() || lines.empty()) return;
  // Pixels per local unit (the UI is drawn unrotated).
  const Vector2 o = toScreen({0, 0, 0});
  const float sx = (toScreen({1, 0, 0}) - o).magnitude(), sy = (toScreen({0, 1, 0}) - o).magnitude();
  // Glyph size follows the vertical scale, with the horizontal one as a fallback. The test below
  // also rejects NaN, which a plain comparison with zero would let through.
  const float s = sy > 0 ? sy : sx;
  if (!(s > 0)) return;
  // Glyphs are requested at a whole pixel size from 4 to 256: size 20 at scale 1.33 gives 27.
  const int px = std::clamp(static_cast<int>(std::lround(fontSize * s)), 4, 256);
  const float blockHeight = static_cast<float>(lines.size()) * lineHeight;
  // The y of the first line's upper edge, in local units. For a box from 0 to 100 and a block 40
  // high it is 100 at the top, 40 at the bottom and 70 in the middle.
  float top = vAlign == 0 ? box.w : vAlign == 2 ? box.y + blockHeight : (box.y + box.w) * 0.5f + blockHeight * 0.5f;
  const float ascender = fonts_.Ascender(fontName, px);
  // Half of the space the line height leaves beyond the font's own goes above the text. A line
  // height tighter than the font's makes this negative, and the baseline then treats it as zero.
  const float lineGapPx = (lineHeight * s - fonts_.LineHeight(fontName, px)) * 0.5f;
  const float boxWidthPx = (box.z - box.x) * (sx > 0 ? sx : s);
  const Color32 c(color);
  const float A = static_cast<float>(FontLibrary::kAtlasSize);
  std::vector<UIVertex2> verts;
  for (std::size_t li = 0; li < lines.size(); ++li, top -= lineHeight) {
    const std::u32string& line = lines[li];
    float width = 0;
    // Measured with the same advances and spacing as the drawing loop, including the spacing after
    // the last character, so alignment matches where the pen really goes.
    for (char32_t ch : line) width += fonts_.Glyph(fontName, ch, px).advance + spacingX * s;
    float xoff = hAlign == 0 ? 0 : hAlign == 1 ? (boxWidthPx - width) * 0.5f : boxWidthPx - width;
    Vector2 start = toScreen({box.x, top, 0}) + offsetPx;
    float pen = start.x + xoff;
    // Baseline and starting pen are rounded to whole pixels so that glyph bitmaps are not blurred
    // by lying between them.
    const float baseline = std::round(start.y - std::max(lineGapPx, 0.0f) - ascender);
    pen = std::round(pen);
    for (char32_t ch : line) {
      const GlyphInfo& g = fonts_.Glyph(fontName, ch, px);
      // Characters without a picture, such as spaces, add no quad but still move the pen.
      if (g.valid && g.width > 0 && g.height > 0) {
        float x0 = pen + static_cast<float>(g.bearingX), y1 = baseline + static_cast<float>(g.bearingY);
        float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
        float u0 = static_cast<float>(g.atlasX) / A, u1 = static_cast<float>(g.atlasX + g.width) / A;
        // The atlas stores a glyph's top row first, so the upper edge of the quad takes the
        // smaller v.
        float vTop = static_cast<float>(g.atlasY) / A, vBot = static_cast<float>(g.atlasY + g.height) / A;
        UIVertex2 q[4] = {{x0, y0, u0, vBot, c.r, c.g, c.b, c.a},
                          {x0, y1, u0, vTop, c.r, c.g, c.b, c.a},
                          {x1, y1, u1, vTop, c.r, c.g, c.b, c.a},
                          {x1, y0, u1, vBot, c.r, c.g, c.b, c.a}};
        for (int k : {0, 1, 2, 2, 3, 0}) verts.push_back(q[k]);
      }
      pen += g.advance + spacingX * s;
    }
  }
  // One call for the whole block keeps it in one batch. The flag marks the texture as the
  // single-channel glyph atlas.
  Triangles(atlasTex_, true, clip, verts);
}

// Only root canvases start a walk; nested ones are reached through their root's hierarchy and use
// its view.
void FrameRenderer::DrawCanvases(int, int) {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::list())
    if (c->isRootCanvas()) roots.push_back(c);
  // Overlay canvases draw over everything; within a mode, by sorting order.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay, bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    // When just one of the two is an overlay, the other sorts first and is painted underneath,
    // whatever the sorting orders are.
    if (ao != bo) return !ao;
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* c : roots) DrawCanvasTree(c->gameObject(), CanvasView(c), {});
}

// Draws an object's own graphics, then its children in order, so children cover their parent and
// later siblings cover earlier ones. The clip is passed by value: a mask narrows it for this
// object and its descendants but not for its siblings.
void FrameRenderer::DrawCanvasTree(GameObject* go, const ToScreen& worldToScreen, Scissor clip) {
  if (!go->activeInHierarchy()) return;
  bool drawOwn = true;
  ToScreen local = LocalView(worldToScreen, go->transform());
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled())
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
      Rect r = rt->rect();
      clip = ClipOf(local, {r.x, r.y, r.xMax(), r.yMax()}, clip);
      // Hiding the mask's graphic skips this object's own drawing only; its children are still
      // drawn and clipped.
      if (auto* m = dynamic_cast<Mask*>(mask)) drawOwn = m->showMaskGraphic;
    }
  const float groupAlpha = drawOwn ? CanvasGroup::GroupAlpha(go) : 1;
  // A group alpha of zero skips only this object's graphics, as each child works out its own group
  // alpha.
  if (drawOwn && groupAlpha > 0)
    for (const auto& comp : go->components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->alive() || !g->isActiveAndEnabled()) continue;
      Color tint = g->canvasRendererColor();
      tint.a *= groupAlpha;
      if (auto* text = dynamic_cast<Text*>(g)) {
        // Text builds its own tint from the renderer colour, so it gets the group alpha alone;
        // passing the combined tint would apply the fade twice.
        DrawCanvasText(text, clip, local, groupAlpha);
        continue;
      }
      ++counts_.widgets;
      const UIMesh& mesh = g->mesh();
      if (mesh.indices.empty()) continue;
      std::shared_ptr<Texture2D> tex;
      Vector4 uvRect{0, 0, 1, 1};
      if (auto* img = dynamic_cast<Image*>(g))
        if (const auto& sp = img->activeSprite(); sp && sp->texture()) {
          tex = sp->texture();
          float W = static_cast<float>(tex->width()), H = static_cast<float>(tex->height());
          Rect r = sp->rect();
          // Mesh coordinates run from 0 to 1 across the sprite and are mapped into its part of the
          // picture. A sprite at x 64, 32 wide, in a picture of 128 covers u 0.5 to 0.75.
          uvRect = {r.x / W, r.y / H, r.xMax() / W, r.yMax() / H};
        }
      std::vector<UIVertex2> verts;
      verts.reserve(mesh.indices.size());
      for (int i : mesh.indices) {
        if (i < 0 || i >= static_cast<int>(mesh.vertices.size())) continue;
        const eng::UIVertex& v = mesh.vertices[static_cast<std::size_t>(i)];
        Vector2 p = local(v.position);
        Color c = Color(v.color) * tint;
        Color32 c32(c);
        verts.push_back({p.x, p.y, Mathf::LerpUnclamped(uvRect.x, uvRect.z, v.uv0.x),
                         Mathf::LerpUnclamped(uvRect.y, uvRect.w, v.uv0.y), c32.r, c32.g, c32.b, c32.a});
      }
      Triangles(TextureId(tex), false, clip, verts);
    }
  // Children get the world view, not the local one, because LocalView applies each object's full
  // local-to-world matrix.
  for (Transform* child : go->transform()->children()) DrawCanvasTree(child->gameObject(), worldToScreen, clip);
}

void FrameRenderer::DrawCanvasText(Text* text, const Scissor& clip, const ToScreen& local, float groupAlpha) {
  auto* rt = text->rectTransform();
  if (!rt || text->text().empty()) return;
  ++counts_.widgets;
  std::vector<std::u32string> lines;
  for (const std::string& l : text->lines()) lines.push_back(Utf8ToUtf32(l));
  const Font& metrics = text->font() ? *text->font() : *Font::Default();
  const float size = static_cast<float>(text->fontSize());
  // Line spacing is a factor here, unlike the label's spacing, which is added.
  const float lineHeight = size * metrics.lineHeight() * text->lineSpacing();
  // Alignment values run row by row, three to a row: 5 gives column 2, right, and row 1, middle.
  // Reordering the enum would break this split.
  const int a = static_cast<int>(text->alignment());
  Rect r = rt->rect();
  Color c = text->color() * text->canvasRendererColor();
  c.a *= groupAlpha;
  DrawTextLines(lines, metrics.name(), size, 0, lineHeight, {r.x, r.y, r.xMax(), r.yMax()}, a % 3, a / 3, local, {0, 0}, c,
                clip);
}

// ---- the UI batch ------------------------------------------------------------------------

void FrameRenderer::Triangles(unsigned tex, bool alphaTex, const Scissor& clip, const std::vector<UIVertex2>& verts) {
  // Queues triangles and draws only when the texture, the alpha flag or the clip changes, which
  // saves draw calls and keeps the painting order. Clip rectangles are compared only when clipping
  // is on.
  if (verts.empty() || (clip.on && (clip.w <= 0 || clip.h <= 0))) return;
  bool same = tex == uiTex_ && alphaTex == uiAlpha_ && clip.on == uiClip_.on &&
              (!clip.on || (clip.x == uiClip_.x && clip.y == uiClip_.y && clip.w == uiClip_.w && clip.h == uiClip_.h));
  if (!same) {
    // The waiting triangles belong to the old state, and FlushUI reads it from the members, so the
    // flush must come before they are overwritten.
    FlushUI();
    uiTex_ = tex;
    uiAlpha_ = alphaTex;
    uiClip_ = clip;
  }
  ui_.insert(ui_.end(), verts.begin(), verts.end());
}

void FrameRenderer::FlushUI() {
  if (ui_.empty()) return;
  // The atlas is uploaded just before drawing, so glyphs added while the batch was being built are
  // in the texture by the time it is used.
  if (uiAlpha_ && fonts_.atlasDirty()) {
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // The atlas has one byte per texel, so its rows are read as tightly packed; afterwards the
    // alignment goes back to GL's default of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    fonts_.atlas().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    fonts_.MarkUploaded();
  }
  glUseProgram(uiProgram_);
  glUniform2f(uu_.screen, static_cast<float>(screenW_), static_cast<float>(screenH_));
  glUniform1i(uu_.tex, 0);
  glUniform1i(uu_.alphaTex, uiAlpha_ ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, uiTex_ ? uiTex_ : whiteTex_);
  if (uiClip_.on) {
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, as the UI's pixels do, so the rectangle needs no
    // flipping.
    glScissor(uiClip_.x, uiClip_.y, uiClip_.w, uiClip_.h);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // Fresh storage on each flush fits a batch of any size and spares the driver from waiting for a
  // draw still using the old data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_.size() * sizeof(UIVertex2)), ui_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_.size()));
  ++counts_.drawCalls;
  counts_.triangles += static_cast<int>(ui_.size() / 3);
  // Emptying the queue makes a second flush do nothing.
  ui_.clear();
}

std::shared_ptr<Texture2D> FrameRenderer::AtlasTexture(const void* atlas, const std::string& textureName,
                                                       const std::string& atlasName) {
  auto it = atlasTextures_.find(atlas);
  // The entry holds the picture weakly, so something else must keep it alive. Null means it was
  // not found or has since been released.
  if (it != atlasTextures_.end()) return it->second.first.lock();
  // Looked up once per atlas: a missing picture is reported once, and its sprites are drawn
  // as plain rectangles in their colour.
  auto found = std::static_pointer_cast<Texture2D>(
      Engine::current().FindResource(textureName.empty() ? atlasName : textureName, typeid(Texture2D)));
  atlasTextures_[atlas] = {found, found != nullptr};
  return found;
}

}  // namespace eng

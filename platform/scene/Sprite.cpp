/*
 * Builds sprites from a texture rectangle and derives their local box. Create replaces unusable
 * input with defaults and logs texture and rectangle problems, so a sprite it returns has a
 * texture, an area above zero and a positive scale, which bounds relies on when it divides.
 */
#include "platform/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  if (!texture) {
    Debug::LogError("Sprite.Create: no texture given; using a 4 x 4 white stand-in");
    texture = Texture2D::Solid(4, 4, Color::white());
  }
  s->name = texture->name;
  Rect r = rect;
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
  if (!finite || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.xMax() > w || r.yMax() > h) {
    Debug::LogError("Sprite.Create: the rectangle lies outside the " + std::to_string(texture->width()) + " x " +
                    std::to_string(texture->height()) + " texture; it is clipped");
    // Non-finite values must go before the clamping, which would let NaN through.
    if (!finite) r = Rect(0, 0, w, h);
    float x0 = std::clamp(r.x, 0.0f, w), y0 = std::clamp(r.y, 0.0f, h);
    float x1 = std::clamp(r.xMax(), 0.0f, w), y1 = std::clamp(r.yMax(), 0.0f, h);
    // In a 64 x 64 texture, x 50 with width 30 is cut to 50..64. A rectangle with no overlap
    // becomes the whole texture.
    r = (x1 > x0 && y1 > y0) ? Rect::MinMaxRect(x0, y0, x1, y1) : Rect(0, 0, w, h);
  }
  s->texture_ = std::move(texture);
  s->rect_ = r;
  s->pivot_ = (std::isfinite(pivot.x) && std::isfinite(pivot.y)) ? pivot : Vector2{0.5f, 0.5f};
  s->pixelsPerUnit_ = (std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0) ? pixelsPerUnit : 100.0f;
  return s;
}

Bounds Sprite::bounds() const {
  Vector3 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0};
  // The pivot sits at the local origin. For 200 x 100 pixels at 100 per unit, pivot (0, 0) gives
  // size (2, 1) and centre (1, 0.5).
  Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0};
  return Bounds(center, size);
}

}  // namespace eng

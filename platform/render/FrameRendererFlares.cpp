// Lens flares: a glow over the finished scene where a flare's light is seen, fading in and out
// as it comes into sight or goes behind something.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/GL.h"
#include "platform/render/GlTextures.h"
#include "platform/scene/Camera.h"

namespace eng {

namespace {

constexpr int kFlareTexSize = 64;
constexpr float kFlareDiameter = 0.2f;  // of the viewport's height
// A light sitting on (or just inside) its own body's surface is not hidden by that surface.
constexpr float kSurfaceSlack = 0.25f;
// Where a directional light's flare is placed, as a share of the far plane.
constexpr float kSunDistance = 0.9f;

// A soft radial glow with a hot core, zero at the rim so the quad's edge never shows.
std::uint8_t FlareAlpha(float f) {
  return static_cast<std::uint8_t>(std::lround(std::min(1.0f, 0.8f * f * f * f + 0.6f * std::pow(f, 12.0f)) * 255));
}

bool Dark(const Color& c) { return !(std::max({c.r, c.g, c.b}) > 1e-3f); }

}  // namespace

bool FrameRenderer::FlareHidden(const Vector3& from, const Vector3& to) const {
  if (!physics_) return false;  // nothing in the scene to hide behind
  const Vector3 d = to - from;
  const float dist = d.magnitude();
  if (!(dist > kSurfaceSlack)) return false;
  return physics_->Raycast(from, d / dist, nullptr, dist - kSurfaceSlack, Physics::DefaultRaycastLayers,
                           QueryTriggerInteraction::Ignore);
}

void FrameRenderer::DrawFlares(Camera* cam, const Matrix4x4& viewProj, int vw, int vh) {
  bool on = false;
  for (FlareLayer* layer : cam->gameObject()->GetComponents<FlareLayer>()) on = on || layer->enabled();
  if (!on) return;

  Transform* ct = cam->transform();
  const Vector3 camPos = ct->position(), forward = ct->forward();
  // Half the quad in normalised device units on each axis: round on screen whatever the aspect.
  const float hy = kFlareDiameter, hx = kFlareDiameter * static_cast<float>(vh) / static_cast<float>(vw);
  const std::uint64_t camKey = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cam->GetInstanceID())) << 32;

  dyn_.clear();
  for (const FlareSource& f : flares_) {
    if (!(cam->cullingMask & (1 << (f.layer & 31)))) continue;
    if (Dark(f.color)) continue;  // its fade is dropped: a light switched on shows at once
    const Vector3 p = f.directional ? camPos - f.direction * (cam->farClipPlane * kSunDistance) : f.position;
    if (!p.isFinite()) continue;
    const float depth = Vector3::Dot(p - camPos, forward);
    const Vector4 clip = viewProj * Vector4(p.x, p.y, p.z, 1);
    const bool front = depth > 0 && clip.w > 1e-6f;
    const float nx = front ? clip.x / clip.w : 0, ny = front ? clip.y / clip.w : 0;
    const bool inView = front && std::abs(nx) <= 1 && std::abs(ny) <= 1 && depth >= cam->nearClipPlane &&
                        depth <= cam->farClipPlane;
    const bool visible = inView && !FlareHidden(camPos, p);

    FlareFade& fade = flareFades_[camKey | static_cast<std::uint32_t>(f.id)];
    const float target = visible ? 1.0f : 0.0f;
    if (fade.seen < 0 || !(f.fadeSpeed > 0)) {
      fade.alpha = target;  // first sight shows as it is; no speed means no fade
    } else if (fade.seen != frame_) {
      const float step = f.fadeSpeed * flareDt_;
      fade.alpha = fade.alpha < target ? std::min(target, fade.alpha + step) : std::max(target, fade.alpha - step);
    }
    fade.seen = frame_;
    // A flare fading out just past the edge still shows the part of its glow inside.
    if (!front || fade.alpha <= 0 || std::abs(nx) > 1 + hx || std::abs(ny) > 1 + hy) continue;

    const float x0 = nx - hx, x1 = nx + hx, y0 = ny - hy, y1 = ny + hy;
    const float corners[4][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    for (int k : {0, 1, 2, 2, 3, 0})
      dyn_.push_back({{corners[k][0], corners[k][1], 0},
                      {0, 0, -1},
                      {corners[k][2], corners[k][3]},
                      {f.color.r, f.color.g, f.color.b, fade.alpha}});
  }
  if (dyn_.empty()) return;

  if (!flareTex_) flareTex_ = MakeRadialTexture(kFlareTexSize, FlareAlpha);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dyn_.size() * sizeof(DynVertex)), dyn_.data(), GL_STREAM_DRAW);
  // The mesh program with no transform: the quads are in device units already.
  const Matrix4x4 identity = Matrix4x4::identity();
  const float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, identity.m);
  glUniformMatrix4fv(mu_.model, 1, GL_FALSE, identity.m);
  glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, nm);
  glUniform4f(mu_.texST, 1, 1, 0, 0);
  glUniform4f(mu_.color, 1, 1, 1, 1);
  glUniform1i(mu_.lit, 0);
  glBindTexture(GL_TEXTURE_2D, flareTex_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glBindVertexArray(dynVao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dyn_.size()));
  glEnable(GL_DEPTH_TEST);
  ++counts_.drawCalls;
  counts_.triangles += static_cast<int>(dyn_.size() / 3);
}

}  // namespace eng

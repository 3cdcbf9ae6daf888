/*
 * Draws a whole frame with OpenGL: the scene through each camera, then the UI on top. Draw calls
 * Gather once to turn live objects into items, lights, particle sources and flares, and DrawCamera
 * then culls, sorts and draws these lists for one view through DrawItems. Upload and TextureId
 * mirror meshes and textures on the GPU, keyed by address and refreshed when the version changes;
 * Sweep frees copies whose source is gone. Sprites and particles share one dynamic vertex buffer,
 * refilled per camera. All of it needs the GL context that was current in the constructor.
 */
#include "platform/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/GL.h"
#include "platform/render/GlTextures.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/ui/input/UICamera.h"

namespace eng {

namespace {

// Must equal the array sizes written as 8 in kMeshFS. DrawCamera uploads this many entries and
// keeps no more lights than that.
constexpr int kMaxLights = 8;

// The attribute locations match the DynVertex pointers set up in the constructor and in Upload, so
// static and dynamic geometry share this shader. uTexST holds the scale in xy and the offset in
// zw: a u of 0.5 with scale 2 and offset 0.25 becomes 1.25.
const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFS = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
uniform vec3 uLightDir[8];
uniform float uLightSpot[8];
uniform vec3 uCameraPos;
out vec4 oColor;
void main() {
  vec4 base = texture(uTex, vUv) * uColor * vColor;
  if (uLit == 0) { oColor = base; return; }
  vec3 n = normalize(vNormal);
  // Faces are drawn from both sides: light the side the camera sees.
  if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l = uLightPos[i].xyz - vWorld;
    float d = length(l);
    l /= max(d, 1e-4);
    float att = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
    att *= att;
    if (uLightSpot[i] > -1.5) att *= smoothstep(uLightSpot[i], mix(uLightSpot[i], 1.0, 0.2), dot(-l, uLightDir[i]));
    light += uLightColor[i] * max(dot(n, l), 0.0) * att;
  }
  oColor = vec4(base.rgb * light, base.a);
}
)";

// Takes positions in pixels with the origin at the bottom left: x 480 on a 1920 wide screen gives
// 0.25 * 2 - 1 = -0.5 in clip space.
const char* kUIVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The glyph atlas has a single channel, so with uAlphaTex set its red value becomes the alpha of a
// white texel and the vertex colour does the tinting.
const char* kUIFS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTex;
out vec4 oColor;
void main() {
  vec4 t = uAlphaTex == 1 ? vec4(1.0, 1.0, 1.0, texture(uTex, vUv).r) : texture(uTex, vUv);
  oColor = t * vColor;
}
)";

unsigned Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("renderer: a shader does not compile: ") + log);
  }
  return s;
}

unsigned Link(const char* vs, const char* fs) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("renderer: a shader program does not link: ") + log);
  }
  return p;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A stable colour for a stand-in shape, from a name.
Color NameColor(const std::string& name, float s, float v) {
  // Cutting at "(Clone)" gives copies the colour of their template: "Car(Clone)" hashes as "Car".
  // Without the marker find returns npos and the whole name is used.
  std::string base = name.substr(0, name.find("(Clone)"));
  std::uint32_t h = 2166136261u;
  for (char c : base) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return Color::HSVToRGB(static_cast<float>(h % 360) / 360.0f, s, v);
}

// Mixes the bits so that neighbouring seeds, such as seed and seed + 1 in BuildParticles, give
// unrelated values. It keeps no state: equal input gives equal output, which the particle motion
// depends on.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
// Keeps 24 bits, as many as a float holds exactly, so the result runs from 0 to 1 with both ends
// included.
float Unit(std::uint32_t x) { return static_cast<float>(Hash(x) & 0xFFFFFF) / 16777215.0f; }

// Uses the inverse transpose, since normals moved by the model matrix itself would tilt under
// uneven scale: with scale (2, 1, 1) the x part is halved, not doubled. The output goes column by
// column, as glUniformMatrix3fv expects without transposing.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  Matrix4x4 n = model.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.at(r, c);
}

const GameObject* RootOf(const GameObject* go) {
  return go->transform()->root()->gameObject();
}

}  // namespace

FrameRenderer::FrameRenderer() {
  meshProgram_ = Link(kMeshVS, kMeshFS);
  auto mloc = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
  // Assigned by position: the order here has to follow the fields of mu_, and a swapped pair would
  // still compile.
  mu_ = {mloc("uModel"),      mloc("uViewProj"),   mloc("uNormalMat"), mloc("uTexST"),     mloc("uTex"),
         mloc("uColor"),      mloc("uLit"),        mloc("uAmbient"),   mloc("uSunDir"),    mloc("uSunColor"),
         mloc("uLightCount"), mloc("uLightPos"),   mloc("uLightColor"), mloc("uLightDir"), mloc("uLightSpot"),
         mloc("uCameraPos")};
  uiProgram_ = Link(kUIVS, kUIFS);
  uu_ = {glGetUniformLocation(uiProgram_, "uScreen"), glGetUniformLocation(uiProgram_, "uTex"),
         glGetUniformLocation(uiProgram_, "uAlphaTex")};

  const std::uint8_t white[4] = {255, 255, 255, 255};
  whiteTex_ = MakeTexture(1, 1, white, false);
  // A soft round dot for particles without a picture.
  softTex_ = MakeRadialTexture(32, [](float f) { return static_cast<std::uint8_t>(f * f * 255); });

  glGenTextures(1, &atlasTex_);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
  // A filter without mipmaps is required, because GL's default expects a mip chain and a texture
  // lacking one would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Dynamic world-space geometry (sprites, particles): the mesh program's layout.
  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  glBindVertexArray(dynVao_);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so the buffer
  // has to be bound first. DrawCamera can later refill dynVbo_ without setting the attributes
  // again.
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  const GLsizei ds = sizeof(DynVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, c)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei us = sizeof(UIVertex2);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex2, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex2, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, reinterpret_cast<void*>(offsetof(UIVertex2, r)));
  glBindVertexArray(0);
}

FrameRenderer::~FrameRenderer() {
  for (auto& [k, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  GLuint texs[4] = {whiteTex_, softTex_, atlasTex_, flareTex_};
  glDeleteTextures(4, texs);
  glDeleteVertexArrays(1, &dynVao_);
  glDeleteBuffers(1, &dynVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(uiProgram_);
}

// ---- resources ----------------------------------------------------------------------------

const FrameRenderer::GpuMesh* FrameRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
  // Returns null for whatever has nothing to draw, and callers drop the item. An empty mesh gets
  // no cache entry.
  if (!mesh || mesh->vertexCount() == 0) return nullptr;
  GpuMesh& g = meshes_[mesh.get()];
  // The key is an address, which a new mesh can reuse after an old one dies. Comparing the locked
  // owner tells them apart; on a mismatch the GL names are kept and refilled.
  if (g.owner.lock() == mesh && g.version == mesh->version()) return g.submeshes.empty() ? nullptr : &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  g.owner = mesh;
  g.version = mesh->version();

  const auto& v = mesh->vertices();
  std::vector<Vector3> normals = mesh->normals();
  if (normals.size() != v.size()) {
    // A mesh without normals is lit by its triangles' smooth normals (the asset stays as it is).
    normals.assign(v.size(), Vector3::zero());
    auto tris = mesh->triangles();
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vector3 &a = v[tris[i]], &b = v[tris[i + 1]], &c = v[tris[i + 2]];
      // The cross product's length is twice the triangle's area, so large triangles weigh more in
      // the normal of a shared vertex.
      Vector3 n = Vector3::Cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[tris[i + k]] += n;
    }
    // A vertex used by no triangle, or whose sums cancel, has no direction to normalise and points
    // up.
    for (auto& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
  }
  const auto& uv = mesh->uv();
  const auto& col = mesh->colors();
  std::vector<DynVertex> data(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    DynVertex& d = data[i];
    d.p[0] = v[i].x, d.p[1] = v[i].y, d.p[2] = v[i].z;
    d.n[0] = normals[i].x, d.n[1] = normals[i].y, d.n[2] = normals[i].z;
    d.uv[0] = uv.size() == v.size() ? uv[i].x : 0;
    d.uv[1] = uv.size() == v.size() ? uv[i].y : 0;
    Color c = col.size() == v.size() ? col[i] : Color::white();
    d.c[0] = c.r, d.c[1] = c.g, d.c[2] = c.b, d.c[3] = c.a;
  }
  std::vector<std::uint32_t> indices;
  g.submeshes.clear();
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    const auto& t = mesh->GetTriangles(s);
    // Submeshes share one index buffer as (first, count) pairs: 36 and then 12 indices give (0,
    // 36) and (36, 12).
    g.submeshes.emplace_back(static_cast<int>(indices.size()), static_cast<int>(t.size()));
    for (int i : t) indices.push_back(static_cast<std::uint32_t>(i));
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(DynVertex)), data.data(), GL_STATIC_DRAW);
  // This binding is stored in the vertex array bound above, so the order matters. Unbinding the
  // array at the end keeps later element buffer binds from changing it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  const GLsizei ds = sizeof(DynVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ds, reinterpret_cast<void*>(offsetof(DynVertex, c)));
  glBindVertexArray(0);
  // With no indices at all the list is emptied, so the early return above gives null next time
  // without uploading again.
  if (indices.empty()) g.submeshes.clear();
  return g.submeshes.empty() ? nullptr : &g;
}

unsigned FrameRenderer::TextureId(const std::shared_ptr<Texture2D>& tex) {
  if (!tex) return whiteTex_;
  GpuTexture& g = textures_[tex.get()];
  // Filter and wrap modes are set only along with the pixels, so a change to them shows after the
  // next upload.
  if (g.owner.lock() == tex && g.version == tex->appliedVersion() && g.id) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.owner = tex;
  g.version = tex->appliedVersion();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows bottom to top, as GL takes them.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               tex->GetPixels32().data());
  const bool mips = tex->mipChain() && tex->filterMode != FilterMode::Point;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint mag = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = tex->wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                     : tex->wrapMode == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                                 : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.id;
}

void FrameRenderer::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(atlasTextures_, [](const auto& kv) { return kv.second.second && kv.second.first.expired(); });
}

// ---- the frame ----------------------------------------------------------------------------

void FrameRenderer::Draw(Engine& engine, unsigned fbo, int width, int height) {
  // The steps depend on this order: sweeping and trimming come before Gather stores mesh pointers
  // and texture names in items, the cameras read what Gather left, and the UI goes last to cover
  // them.
  counts_ = {};
  ++frame_;
  if (frame_ % 120 == 0) Sweep();
  fonts_.TrimIfFull();
  time_ = engine.time();
  // Flares fade on the unscaled clock, by the time since the last drawn frame.
  const double now = engine.unscaledTime();
  // A negative last time means nothing was drawn yet, so the first step is 0 rather than the whole
  // running time. A clock that moves backwards gives 0 as well.
  flareDt_ = lastUnscaledTime_ < 0 ? 0.0f : static_cast<float>(std::max(0.0, now - lastUnscaledTime_));
  lastUnscaledTime_ = now;
  physics_ = engine.FindSystem<PhysicsWorld>();
  screenW_ = width;
  screenH_ = height;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  // glClear obeys the scissor box and the depth mask, so both are reset before it. Culling stays
  // off because the mesh shader lights both sides.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Gather(engine);
  for (Camera* cam : Camera::allCameras()) {
    // A camera that carries the toolkit's event camera shows the UI, drawn in the UI pass.
    if (cam->GetComponent<UICamera>()) continue;
    DrawCamera(cam, width, height);
  }
  // Fades of flares no camera looked at this frame (gone, switched off, out of a flare camera).
  std::erase_if(flareFades_, [&](const auto& kv) { return kv.second.seen != frame_; });
  DrawUI(width, height);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Takes the item by value, completes it from the material and always appends it, which the sprite
// code in Gather relies on when it edits items_.back().
void FrameRenderer::AddMaterialItem(Item it, Material* m) {
  if (m) {
    it.color = m->color();
    auto tex = std::dynamic_pointer_cast<Texture2D>(m->mainTexture());
    it.texture = TextureId(tex);
    Vector2 sc = m->mainTextureScale(), off = m->mainTextureOffset();
    it.st = {sc.x, sc.y, off.x, off.y};
    const std::string& shader = m->shader ? m->shader->name : std::string();
    // The shading mode is read from parts of the shader's name. "Sprites/Default" is unlit and
    // transparent; an empty name is lit, and opaque unless the render queue is 3000 or more or the
    // caller had already asked for transparency.
    it.lit = !Contains(shader, "Unlit") && !Contains(shader, "UI/") && !Contains(shader, "Sprites/") &&
             !Contains(shader, "Particles");
    it.transparent = it.transparent || Contains(shader, "Transparent") || Contains(shader, "Particles") ||
                     Contains(shader, "Fade") || Contains(shader, "Sprites/") || m->renderQueue >= 3000;
    it.additive = Contains(shader, "Additive");
  } else {
    it.texture = whiteTex_;
  }
  items_.push_back(it);
}

void FrameRenderer::Gather(Engine& engine) {
  items_.clear();
  pointLights_.clear();
  particles_.clear();
  dynFrame_.clear();
  flares_.clear();
  haveSun_ = false;
  // Starts below zero so that a directional light of intensity 0 still counts as the sun.
  float sunIntensity = -1;

  struct Standin {
    Collider* collider;
    const GameObject* owner;
  };
  std::vector<Standin> standins;
  std::unordered_set<const GameObject*> meshed;  // objects with a drawn mesh at or below them

  for (const auto& owned : engine.objects()) {
    GameObject* go = owned.get();
    if (!go->alive() || !go->activeInHierarchy()) continue;
    bool hasRenderer = false;
    for (const auto& comp : go->components()) {
      Component* c = comp.get();
      if (!c->alive()) continue;
      if (auto* r = dynamic_cast<Renderer*>(c)) {
        // Set before the enabled check: an object whose renderer is switched off must stay unseen,
        // not come back as its collider's shape.
        hasRenderer = true;
        if (!r->enabled()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
          auto* filter = go->GetComponent<MeshFilter>();
          const GpuMesh* gm = filter ? Upload(filter->sharedMesh()) : nullptr;
          if (!gm) continue;
          for (const GameObject* up = go; up; up = up->transform()->parent() ? up->transform()->parent()->gameObject() : nullptr)
            if (!meshed.insert(up).second) break;
          const auto& mats = mr->sharedMaterials();
          Item base;
          base.mesh = gm;
          base.model = go->transform()->localToWorldMatrix();
          base.layer = go->layer();
          for (int s = 0; s < static_cast<int>(gm->submeshes.size()); ++s) {
            Item it = base;
            it.submesh = s;
            // Submeshes beyond the material list reuse the last material: three submeshes with two
            // materials get 0, 1 and 1.
            AddMaterialItem(it, mats[std::min<std::size_t>(static_cast<std::size_t>(s), mats.size() - 1)].get());
          }
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
          if (!sr->sprite || !sr->sprite->texture()) continue;
          const Sprite& sp = *sr->sprite;
          const auto& tex = sp.texture();
          Bounds b = sp.bounds();
          Vector3 mn = b.min(), mx = b.max();
          Rect rc = sp.rect();
          // From pixels to texture coordinates: a rect at x 64 and 64 wide in a 256 wide texture
          // covers u from 0.25 to 0.5. Flipping swaps the coordinates and leaves the corners
          // alone.
          float u0 = rc.x / static_cast<float>(tex->width()), u1 = rc.xMax() / static_cast<float>(tex->width());
          float v0 = rc.y / static_cast<float>(tex->height()), v1 = rc.yMax() / static_cast<float>(tex->height());
          if (sr->flipX) std::swap(u0, u1);
          if (sr->flipY) std::swap(v0, v1);
          Matrix4x4 m = go->transform()->localToWorldMatrix();
          Color c = sr->color;
          const Vector3 corners[4] = {{mn.x, mn.y, 0}, {mn.x, mx.y, 0}, {mx.x, mx.y, 0}, {mx.x, mn.y, 0}};
          const float uvs[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
          Item it;
          // An index into dynFrame_. DrawCamera copies that list to the front of dyn_, so the
          // index holds in every camera's buffer.
          it.first = static_cast<int>(dynFrame_.size());
          for (int k : {0, 1, 2, 2, 3, 0}) {
            Vector3 p = m.MultiplyPoint3x4(corners[k]);
            dynFrame_.push_back({{p.x, p.y, p.z}, {0, 0, -1}, {uvs[k][0], uvs[k][1]}, {c.r, c.g, c.b, c.a}});
          }
          it.count = 6;
          it.layer = go->layer();
          it.transparent = true;
          auto mats = sr->sharedMaterials();
          AddMaterialItem(it, mats.empty() ? nullptr : mats[0].get());
          // The material supplies colour and blending, but the sprite's own picture replaces its
          // texture, and sprites stay unlit and blended whatever the shader name says.
          Item& added = items_.back();
          added.texture = TextureId(tex);
          added.lit = false;
          added.transparent = true;
        }
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        if (ps->particleCount() <= 0) continue;
        auto* psr = go->GetComponent<ParticleSystemRenderer>();
        if (psr && !psr->enabled()) continue;
        const auto& mm = ps->main();
        ParticleSource src;
        src.world = go->transform()->localToWorldMatrix();
        src.origin = go->transform()->position();
        src.forward = go->transform()->forward();
        src.count = ps->particleCount();
        src.id = ps->GetInstanceID();
        src.layer = go->layer();
        // BuildParticles divides by the lifetime, so it is kept above zero.
        src.lifetime = std::max(0.05f, mm.startLifetime.constant());
        src.speed = mm.startSpeed.constant();
        src.size = std::max(0.01f, mm.startSize.constant());
        src.a = mm.startColor.colorMin;
        src.b = mm.startColor.colorMax;
        src.texture = softTex_;
        src.additive = false;
        if (psr) {
          Material* m = psr->sharedMaterials()[0].get();
          if (auto tex = std::dynamic_pointer_cast<Texture2D>(m->mainTexture())) src.texture = TextureId(tex);
          src.a = src.a * m->color();
          src.b = src.b * m->color();
          src.additive = m->shader && Contains(m->shader->name, "Additive");
        }
        particles_.push_back(src);
      } else if (auto* light = dynamic_cast<Light*>(c)) {
        if (!light->enabled()) continue;
        if (light->flare) {
          FlareSource f;
          f.id = light->GetInstanceID();
          f.position = go->transform()->position();
          f.direction = go->transform()->forward();
          f.directional = light->type == LightType::Directional;
          // Follows the light's intensity, so a light dimmed to nothing shows no flare.
          f.color = light->color * light->intensity;
          f.layer = go->layer();
          flares_.push_back(f);
        }
        if (light->type == LightType::Directional) {
          if (light->intensity > sunIntensity) {
            sunIntensity = light->intensity;
            haveSun_ = true;
            sunDir_ = go->transform()->forward();
            sunColor_ = light->color * light->intensity;
          }
        } else if (light->type == LightType::Point || light->type == LightType::Spot) {
          Light3 l;
          l.position = go->transform()->position();
          l.direction = go->transform()->forward();
          l.color = light->color * light->intensity;
          // The shader divides by the range, hence the floor. spotAngle is the full cone, so 60
          // degrees stores cos(30), about 0.866; -2 marks a point light.
          l.range = std::max(0.01f, light->range);
          l.spotCos = light->type == LightType::Spot ? std::cos(light->spotAngle * 0.5f * Mathf::Deg2Rad) : -2;
          pointLights_.push_back(l);
        }
      } else if (auto* lf = dynamic_cast<LensFlare*>(c)) {
        if (!lf->enabled() || !lf->flare) continue;
        FlareSource f;
        f.id = lf->GetInstanceID();
        f.position = go->transform()->position();
        f.color = lf->color * lf->brightness;
        f.fadeSpeed = lf->fadeSpeed;
        f.layer = go->layer();
        flares_.push_back(f);
      } else if (auto* col = dynamic_cast<Collider*>(c)) {
        if (!col->enabled()) continue;
        Rigidbody* rb = col->attachedRigidbody();
        // A body's trigger is its pickup or sensor volume, not its look.
        if (col->isTrigger() && rb) continue;
        standins.push_back({col, rb ? rb->gameObject() : go});
      }
    }
    if (hasRenderer) meshed.insert(go);
  }

  // Colliders of things that have no mesh yet are drawn as their shapes, so templates show up
  // before they are modelled: static ground grey, bodies and triggers in colours of their names.
  for (const Standin& s : standins) {
    GameObject* go = s.collider->gameObject();
    if (meshed.count(go) || meshed.count(s.owner)) continue;
    Item it;
    it.layer = go->layer();
    const Matrix4x4 world = go->transform()->localToWorldMatrix();
    const bool body = s.collider->attachedRigidbody() != nullptr;
    it.color = s.collider->isTrigger() ? NameColor(go->tag() == "Untagged" ? go->name() : go->tag(), 0.65f, 1.0f)
               : body                  ? NameColor(RootOf(go)->name(), 0.75f, 0.85f)
                                       : Color(0.32f, 0.33f, 0.35f, 1);
    if (s.collider->isTrigger()) {
      it.color.a = 0.75f;
      it.transparent = true;
    }
    std::shared_ptr<Mesh> shape;
    if (auto* box = dynamic_cast<BoxCollider*>(s.collider)) {
      shape = PrimitiveMesh(PrimitiveType::Cube);
      it.model = world * Matrix4x4::TRS(box->center(), Quaternion::identity(), box->size());
    } else if (auto* sph = dynamic_cast<SphereCollider*>(s.collider)) {
      shape = PrimitiveMesh(PrimitiveType::Sphere);
      float d = sph->radius() * 2;
      it.model = world * Matrix4x4::TRS(sph->center(), Quaternion::identity(), {d, d, d});
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(s.collider)) {
      shape = PrimitiveMesh(PrimitiveType::Capsule);
      Quaternion axis = cap->direction() == 0   ? Quaternion::Euler(0, 0, 90)
                        : cap->direction() == 2 ? Quaternion::Euler(90, 0, 0)
                                                : Quaternion::identity();
      float d = cap->radius() * 2;
      // The mesh is two units high and one wide, so height 2 with radius 0.5 gives scale (1, 1,
      // 1). A height below the diameter is raised to it.
      it.model = world * Matrix4x4::TRS(cap->center(), axis, {d, std::max(cap->height(), d) * 0.5f, d});
    } else if (auto* wheel = dynamic_cast<WheelCollider*>(s.collider)) {
      shape = PrimitiveMesh(PrimitiveType::Cylinder);
      Vector3 pos;
      Quaternion rot;
      wheel->GetWorldPose(pos, rot);
      float d = wheel->radius() * 2;
      // GetWorldPose already answers in world space, so the object's matrix is left out. The extra
      // 90 degrees lay the cylinder's y axis along the axle.
      it.model = Matrix4x4::TRS(pos, rot * Quaternion::Euler(0, 0, 90), {d, 0.125f, d});
      it.color = Color(0.08f, 0.08f, 0.08f, 1);
      it.transparent = false;
    } else if (auto* mc = dynamic_cast<MeshCollider*>(s.collider)) {
      if (mc->vertices().empty() || mc->triangles().empty()) continue;
      // Kept per collider; rebuilt when its vertex or index count changes.
      static thread_local std::unordered_map<const MeshCollider*, std::pair<std::weak_ptr<Life>, std::shared_ptr<Mesh>>> cache;
      // The mesh has to persist between frames, because Upload keys GPU buffers by mesh and a
      // fresh one each frame would be uploaded each frame. The life token tells a new collider
      // from a dead one at the same address.
      auto& entry = cache[mc];
      if (entry.first.lock() != mc->life() || !entry.second ||
          entry.second->vertexCount() != static_cast<int>(mc->vertices().size()) ||
          entry.second->GetTriangles(0).size() != mc->triangles().size()) {
        entry.first = mc->life();
        entry.second = std::make_shared<Mesh>();
        entry.second->setVertices(mc->vertices());
        entry.second->setTriangles(mc->triangles());
      }
      shape = entry.second;
      it.model = world;
      if (cache.size() > 4096)
        std::erase_if(cache, [](const auto& kv) { return kv.second.first.expired(); });
    }
    // A collider type with no branch above leaves shape null, and Upload turns that into a skip.
    it.mesh = Upload(shape);
    if (!it.mesh) continue;
    it.texture = whiteTex_;
    items_.push_back(it);
  }
}

void FrameRenderer::BuildParticles(const Vector3& right, const Vector3& up) {
  // Appends six vertices per particle in the order of particles_; DrawCamera counts on this when
  // it works out each system's range.
  for (const ParticleSource& p : particles_) {
    for (int k = 0; k < p.count; ++k) {
      // The seed depends on system and index alone, so a particle keeps its phase, direction and
      // colour from frame to frame. Unsigned overflow just wraps.
      std::uint32_t seed = static_cast<std::uint32_t>(p.id) * 7919u + static_cast<std::uint32_t>(k) * 104729u;
      // Each particle runs through its life on its own phase: where it is now follows from
      // the clock, so the cloud moves without the renderer keeping particle state.
      float phase = std::fmod(time_ / p.lifetime + Unit(seed), 1.0f);
      // With time 5, lifetime 2 and a random 0.25 the sum is 2.75, the phase 0.75 and the age 1.5
      // seconds.
      float age = phase * p.lifetime;
      float a = Unit(seed + 1) * 2 * Mathf::PI, spread = Unit(seed + 2) * 0.45f;
      // Crossing forward with a nearly parallel axis would give a vector close to zero, so a steep
      // forward uses right instead of up.
      Vector3 side = Vector3::Cross(p.forward, std::abs(p.forward.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
      Vector3 side2 = Vector3::Cross(p.forward, side);
      Vector3 dir = (p.forward + side * (std::cos(a) * spread) + side2 * (std::sin(a) * spread)).normalized();
      Vector3 c = p.origin + dir * (p.speed * age);
      Color col = Color::Lerp(p.a, p.b, Unit(seed + 3));
      // Fades to nothing at the end of its life, so the jump back to the start is not seen.
      col.a *= 1 - phase;
      float h = p.size * 0.5f;
      // The corners follow the camera's right and up, so the quads face it; that is why particles
      // are rebuilt for each camera.
      Vector3 corners[4] = {c - right * h - up * h, c - right * h + up * h, c + right * h + up * h, c + right * h - up * h};
      const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int i : {0, 1, 2, 2, 3, 0})
        dyn_.push_back({{corners[i].x, corners[i].y, corners[i].z}, {0, 0, -1}, {uvs[i][0], uvs[i][1]}, {col.r, col.g, col.b, col.a}});
    }
  }
}

void FrameRenderer::DrawCamera(Camera* cam, int width, int height) {
  ++counts_.cameras;
  Rect r = cam->rect;
  // The low edges round down and the high edges round up, so views that meet leave no gap: on 1001
  // pixels a split at 0.5 ends the left view at 501 and starts the right one at 500.
  int vx = static_cast<int>(std::floor(std::clamp(r.x, 0.0f, 1.0f) * static_cast<float>(width)));
  int vy = static_cast<int>(std::floor(std::clamp(r.y, 0.0f, 1.0f) * static_cast<float>(height)));
  int vw = static_cast<int>(std::ceil(std::clamp(r.xMax(), 0.0f, 1.0f) * static_cast<float>(width))) - vx;
  int vh = static_cast<int>(std::ceil(std::clamp(r.yMax(), 0.0f, 1.0f) * static_cast<float>(height))) - vy;
  if (vw <= 0 || vh <= 0) return;
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport, so without the scissor box this camera would wipe the others'
  // views.
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (cam->clearFlags) {
    case CameraClearFlags::Skybox:
      // No sky boxes here: a plain daylight sky.
      glClearColor(0.52f, 0.68f, 0.88f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor: {
      Color b = cam->backgroundColor;
      glClearColor(b.r, b.g, b.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    // Keeps the colours of earlier cameras but forgets their depth, so this camera draws over
    // them.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }

  Transform* ct = cam->transform();
  const Vector3 camPos = ct->position();
  // orthographicSize is half the view's height: 5 in a 1600 by 800 viewport spans 10 to each side
  // and 5 up and down. The aspect comes from the viewport, not the whole screen.
  Matrix4x4 proj = cam->orthographic
                       ? Matrix4x4::Ortho(-cam->orthographicSize * static_cast<float>(vw) / static_cast<float>(vh),
                                          cam->orthographicSize * static_cast<float>(vw) / static_cast<float>(vh),
                                          -cam->orthographicSize, cam->orthographicSize, cam->nearClipPlane,
                                          cam->farClipPlane)
                       : Matrix4x4::Perspective(cam->fieldOfView(), static_cast<float>(vw) / static_cast<float>(vh),
                                                cam->nearClipPlane, cam->farClipPlane);
  const Matrix4x4 viewProj = proj * cam->worldToCameraMatrix();

  dyn_ = dynFrame_;
  std::vector<Item> camItems;
  const std::size_t spriteVerts = dyn_.size();
  BuildParticles(ct->right(), ct->up());
  {
    // One item per particle system, in build order.
    int first = static_cast<int>(spriteVerts);
    for (const ParticleSource& p : particles_) {
      Item it;
      it.first = first;
      it.count = p.count * 6;
      first += it.count;
      it.model = Matrix4x4::identity();
      it.color = Color::white();
      it.texture = p.texture;
      it.lit = false;
      it.transparent = true;
      it.additive = p.additive;
      it.layer = p.layer;
      it.distance = (p.origin - camPos).magnitude();
      camItems.push_back(it);
    }
  }
  if (!dyn_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dyn_.size() * sizeof(DynVertex)), dyn_.data(), GL_STREAM_DRAW);
  }

  // These point into items_ and camItems, so neither list may grow from here on. The distance in a
  // shared item is rewritten for each camera.
  std::vector<Item*> opaque, transparent;
  for (Item& it : items_) {
    if (!(cam->cullingMask & (1 << (it.layer & 31)))) continue;
    if (it.transparent) {
      // Meshes are measured from their origin, sprites from their first vertex, which is already
      // in world space.
      Vector3 c = it.mesh ? it.model.MultiplyPoint3x4(Vector3::zero())
                          : Vector3{dyn_[static_cast<std::size_t>(it.first)].p[0], dyn_[static_cast<std::size_t>(it.first)].p[1],
                                    dyn_[static_cast<std::size_t>(it.first)].p[2]};
      it.distance = (c - camPos).magnitude();
      transparent.push_back(&it);
    } else {
      opaque.push_back(&it);
    }
  }
  for (Item& it : camItems)
    if (cam->cullingMask & (1 << (it.layer & 31))) transparent.push_back(&it);
  // Blended items do not write depth, so the farthest has to be drawn first. The stable sort keeps
  // the gathering order at equal distance, so ties do not swap between frames.
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item* a, const Item* b) { return a->distance > b->distance; });

  glUseProgram(meshProgram_);
  glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform1i(mu_.tex, 0);
  glUniform3f(mu_.cameraPos, camPos.x, camPos.y, camPos.z);
  // Uniforms persist in the program, so both branches set all three. With a white sun of intensity
  // 1, a face turned to it gets 0.42 + 0.75 in red; without a sun a flat 0.85 takes its place.
  if (haveSun_) {
    glUniform3f(mu_.ambient, 0.42f, 0.44f, 0.48f);
    glUniform3f(mu_.sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(mu_.sunColor, sunColor_.r * 0.75f, sunColor_.g * 0.75f, sunColor_.b * 0.75f);
  } else {
    glUniform3f(mu_.ambient, 0.85f, 0.85f, 0.85f);
    glUniform3f(mu_.sunDir, 0, -1, 0);
    glUniform3f(mu_.sunColor, 0, 0, 0);
  }
  // The lights nearest the camera.
  std::vector<const Light3*> lights;
  for (const Light3& l : pointLights_) lights.push_back(&l);
  std::sort(lights.begin(), lights.end(), [&](const Light3* a, const Light3* b) {
    return (a->position - camPos).sqrMagnitude() < (b->position - camPos).sqrMagnitude();
  });
  // Lights past the limit are dropped after sorting, so the nearest ones remain. Unused slots stay
  // zero, and uLightCount stops the shader's loop before them.
  if (lights.size() > kMaxLights) lights.resize(kMaxLights);
  float pos[kMaxLights * 4] = {}, col[kMaxLights * 3] = {}, dir[kMaxLights * 3] = {}, spot[kMaxLights] = {};
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const Light3& l = *lights[i];
    pos[i * 4] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.position.z, pos[i * 4 + 3] = l.range;
    col[i * 3] = l.color.r, col[i * 3 + 1] = l.color.g, col[i * 3 + 2] = l.color.b;
    dir[i * 3] = l.direction.x, dir[i * 3 + 1] = l.direction.y, dir[i * 3 + 2] = l.direction.z;
    spot[i] = l.spotCos;
  }
  glUniform1i(mu_.lightCount, static_cast<int>(lights.size()));
  glUniform4fv(mu_.lightPos, kMaxLights, pos);
  glUniform3fv(mu_.lightColor, kMaxLights, col);
  glUniform3fv(mu_.lightDir, kMaxLights, dir);
  glUniform1fv(mu_.lightSpot, kMaxLights, spot);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Opaque items write depth and transparent ones only test against it, so these are hidden behind
  // solid things but not by each other. The mask goes back on because the next camera's depth
  // clear needs it.
  DrawItems(opaque);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawItems(transparent);
  glDepthMask(GL_TRUE);
  if (!flares_.empty()) DrawFlares(cam, viewProj, vw, vh);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
}

void FrameRenderer::DrawItems(const std::vector<Item*>& items) {
  // Expects the mesh program, its per-camera uniforms and the depth and blend switches from
  // DrawCamera. Remembering the bound vertex array spares repeated binds; 0 is never a generated
  // name, so the first item binds its own.
  unsigned boundVao = 0;
  for (Item* it : items) {
    glUniformMatrix4fv(mu_.model, 1, GL_FALSE, it->model.m);
    float nm[9];
    NormalMatrix(it->model, nm);
    glUniformMatrix3fv(mu_.normalMat, 1, GL_FALSE, nm);
    glUniform4f(mu_.texST, it->st.x, it->st.y, it->st.z, it->st.w);
    glUniform4f(mu_.color, it->color.r, it->color.g, it->color.b, it->color.a);
    glUniform1i(mu_.lit, it->lit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, it->texture ? it->texture : whiteTex_);
    if (it->transparent) {
      if (it->additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (it->mesh) {
      if (boundVao != it->mesh->vao) glBindVertexArray(boundVao = it->mesh->vao);
      auto [first, count] = it->mesh->submeshes[static_cast<std::size_t>(it->submesh)];
      // The offset is in bytes: first index 36 with 4-byte indices gives 144.
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * 4));
      counts_.triangles += count / 3;
    } else {
      if (boundVao != dynVao_) glBindVertexArray(boundVao = dynVao_);
      glDrawArrays(GL_TRIANGLES, it->first, it->count);
      counts_.triangles += it->count / 3;
    }
    ++counts_.drawCalls;
  }
}

}  // namespace eng

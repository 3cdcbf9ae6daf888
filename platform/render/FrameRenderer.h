#pragma once
// Draws one frame of the running engine into the bound GL framebuffer: every camera's view of
// the scene (meshes with their materials, sprites, particles, stand-in shapes for colliders
// that have no mesh yet) with one sun and a few point and spot lights, the lens flares of
// cameras with a FlareLayer, then the UI on top (the toolkit's panels and the engine UI's
// canvases). Needs a current GL 3.3 context for its
// whole life; the GPU copies of meshes and textures follow the assets' versions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/FontLibrary.h"

namespace eng {

class Engine;
class Mesh;
class Texture2D;
class Material;
class Camera;
class GameObject;
class UIWidget;
class UILabel;
class UICamera;
class Canvas;
class Graphic;
class Text;
class Font;
class PhysicsWorld;
struct Life;

struct DrawCounts {
  int drawCalls = 0;
  int triangles = 0;
  int cameras = 0;
  int widgets = 0;
};

class FrameRenderer {
 public:
  // A point (world or local, by use) to screen pixels, origin bottom-left.
  using ToScreen = std::function<Vector2(const Vector3&)>;

  FrameRenderer();
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Draws into framebuffer `fbo` of width x height pixels.
  void Draw(Engine& engine, unsigned fbo, int width, int height);
  const DrawCounts& counts() const { return counts_; }
  FontLibrary& fonts() { return fonts_; }

 private:
  struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    int version = -1;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<int, int>> submeshes;  // first index, count
  };
  struct GpuTexture {
    std::weak_ptr<Texture2D> owner;
    int version = -1;
    unsigned id = 0;
  };
  struct Light3 {
    Vector3 position, direction;
    Color color;  // times intensity
    float range = 10, spotCos = -2;  // -2: a point light
  };
  struct Item {
    const GpuMesh* mesh = nullptr;
    int submesh = 0;
    int first = 0, count = 0;  // dynamic geometry (world space) when mesh is null
    Matrix4x4 model;
    Color color;
    unsigned texture = 0;
    Vector4 st{1, 1, 0, 0};
    bool lit = true;
    bool transparent = false;
    bool additive = false;
    int layer = 0;
    float distance = 0;
  };
  struct DynVertex {
    float p[3], n[3], uv[2], c[4];
  };
  struct UIVertex2 {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };
  struct Scissor {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
  };

  // Resources.
  const GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  unsigned TextureId(const std::shared_ptr<Texture2D>& tex);
  void Sweep();
  std::shared_ptr<Texture2D> AtlasTexture(const void* atlas, const std::string& textureName, const std::string& atlasName);

  // Scene.
  void Gather(Engine& engine);
  void DrawCamera(Camera* cam, int width, int height);
  void AddMaterialItem(Item base, Material* m);
  void DrawItems(const std::vector<Item*>& items);
  // Camera-facing quads for every particle, appended to the camera's dynamic geometry.
  void BuildParticles(const Vector3& camRight, const Vector3& camUp);
  // The camera's lens flares over its finished scene; vw x vh is its viewport.
  void DrawFlares(Camera* cam, const Matrix4x4& viewProj, int vw, int vh);
  bool FlareHidden(const Vector3& from, const Vector3& to) const;

  // UI.
  void DrawUI(int width, int height);
  void DrawToolkit(int width, int height);
  void DrawCanvases(int width, int height);
  void DrawImmediateGUI(int width, int height);  // the developer windows, over the rest
  void DrawWidget(UIWidget* w, const Scissor& clip, const ToScreen& worldToScreen);
  void DrawLabel(UILabel* label, const Scissor& clip, const ToScreen& localToScreen);
  void DrawCanvasTree(GameObject* go, const ToScreen& worldToScreen, Scissor clip);
  void DrawCanvasText(Text* text, const Scissor& clip, const ToScreen& localToScreen, float groupAlpha);
  Scissor ClipOf(const ToScreen& localToScreen, const Vector4& box, const Scissor& outer) const;
  // Lines laid out in the local box (left, bottom, right, top): hAlign 0 left, 1 centre,
  // 2 right; vAlign 0 top, 1 middle, 2 bottom. `toScreen` maps local points to pixels.
  void DrawTextLines(const std::vector<std::u32string>& lines, const std::string& fontName, float fontSize,
                     float spacingX, float lineHeight, const Vector4& box, int hAlign, int vAlign,
                     const std::function<Vector2(const Vector3&)>& toScreen, Vector2 offsetPx, Color color,
                     const Scissor& clip);
  void Triangles(unsigned tex, bool alphaTex, const Scissor& clip, const std::vector<UIVertex2>& verts);
  void FlushUI();

  DrawCounts counts_;
  FontLibrary fonts_;
  unsigned meshProgram_ = 0, uiProgram_ = 0;
  struct MeshUniforms {
    int model, viewProj, normalMat, texST, tex, color, lit, ambient, sunDir, sunColor, lightCount, lightPos,
        lightColor, lightDir, lightSpot, cameraPos;
  } mu_{};
  struct UIUniforms {
    int screen, tex, alphaTex;
  } uu_{};
  unsigned whiteTex_ = 0, softTex_ = 0, atlasTex_ = 0;
  unsigned dynVao_ = 0, dynVbo_ = 0, uiVao_ = 0, uiVbo_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture2D*, GpuTexture> textures_;
  std::unordered_map<const void*, std::pair<std::weak_ptr<Texture2D>, bool>> atlasTextures_;
  long long frame_ = 0;

  // The frame's scene, gathered once for every camera.
  std::vector<Item> items_;
  std::vector<Light3> pointLights_;
  bool haveSun_ = false;
  Vector3 sunDir_;
  Color sunColor_;
  struct ParticleSource {
    Matrix4x4 world;
    Vector3 origin, forward;
    int count, id, layer;
    float lifetime, speed, size;
    Color a, b;
    unsigned texture;
    bool additive;
  };
  std::vector<ParticleSource> particles_;
  std::vector<DynVertex> dyn_;
  std::vector<DynVertex> dynFrame_;  // sprites, built once a frame
  float time_ = 0;

  // Lens flares: the frame's sources and, per camera and source, how far each is faded in.
  struct FlareSource {
    int id = 0;  // the light's or lens flare's instance id
    Vector3 position;
    Vector3 direction;  // a directional light's forward: its flare sits far along -direction
    bool directional = false;
    Color color;
    float fadeSpeed = 3;
    int layer = 0;
  };
  struct FlareFade {
    float alpha = 0;
    long long seen = -1;  // frame it was last looked at; -1: new
  };
  std::vector<FlareSource> flares_;
  std::unordered_map<std::uint64_t, FlareFade> flareFades_;
  PhysicsWorld* physics_ = nullptr;  // the frame's, when the scene has one
  double lastUnscaledTime_ = -1;
  float flareDt_ = 0;
  unsigned flareTex_ = 0;

  // The UI batch.
  std::vector<UIVertex2> ui_;
  unsigned uiTex_ = 0;
  bool uiAlpha_ = false;
  Scissor uiClip_;
  int screenW_ = 0, screenH_ = 0;
};

}  // namespace eng

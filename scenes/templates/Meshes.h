#pragma once
// Procedural low-poly meshes for the gameplay scene. Faces are flat, with their colours in the
// vertices, so one mesh draws a whole many-coloured part with one white material. The scene's
// car materials are unlit, so the builder can bake a fixed daylight into those colours.
//
// The shared meshes below are made once per process and shared by every filter that shows
// them (filters only copy a mesh when code asks for its own, as the wave does).
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"

namespace scenes {

class MeshBuilder {
 public:
  // A convex polygon, corners in order around it (either way round). `outward` is the side
  // it faces; its triangles are wound so that side is their front.
  void Polygon(const std::vector<eng::Vector3>& corners, const eng::Color& c, const eng::Vector3& outward);
  void Quad(const eng::Vector3& a, const eng::Vector3& b, const eng::Vector3& c, const eng::Vector3& d,
            const eng::Color& col, const eng::Vector3& outward) {
    Polygon({a, b, c, d}, col, outward);
  }
  // A solid of six four-sided faces between a bottom and a top outline (corners in the same
  // order around each). Face colours: bottom, top, then the sides from corner 0→1 on.
  // A solid's faces face away from its middle.
  void Solid(const std::array<eng::Vector3, 4>& bottom, const std::array<eng::Vector3, 4>& top,
             const std::array<eng::Color, 6>& colors, bool withBottom = true);
  void Box(const eng::Vector3& center, const eng::Vector3& size, const eng::Color& c, bool withBottom = true);
  // A rectangle laid on the quad a,b,c,d: the part from (u0, v0) to (u1, v1), u running a→b and
  // v running a→d, lifted `lift` off it towards `outward` so it is drawn over the face.
  void Patch(const eng::Vector3& a, const eng::Vector3& b, const eng::Vector3& c, const eng::Vector3& d,
             const eng::Vector3& outward, float u0, float v0, float u1, float v1, const eng::Color& col,
             float lift = 0.01f);
  // A round solid about the x axis through `center` (a wheel, a drum), with `segments` sides.
  void CylinderX(const eng::Vector3& center, float radius, float width, int segments, const eng::Color& side,
                 const eng::Color& cap);
  // The same about the y axis (posts, a battery standing up).
  void CylinderY(const eng::Vector3& center, float radius, float height, int segments, const eng::Color& side,
                 const eng::Color& cap);
  // A flat round patch facing up.
  void DiscY(const eng::Vector3& center, float rx, float rz, int segments, const eng::Color& c);

  // Faces added while this is set keep their colour as it is when shaded (lamps, lights).
  bool glow = false;

  bool empty() const { return vertices_.empty(); }
  // The mesh, with per-face normals. `shade` bakes the scene's daylight into the colours (for
  // unlit materials); lit materials take the colours as they are.
  std::shared_ptr<eng::Mesh> Build(const std::string& name, bool shade = true) const;

 private:
  // A round solid along `axis` (unit), its rings spanned by the unit vectors u and v.
  void Cylinder(const eng::Vector3& center, const eng::Vector3& axis, const eng::Vector3& u, const eng::Vector3& v,
                float radius, float length, int segments, const eng::Color& side, const eng::Color& cap);

  std::vector<eng::Vector3> vertices_, normals_;
  std::vector<eng::Color> colors_;
  std::vector<bool> glows_;
  std::vector<int> triangles_;
};

// The mesh kept for `key`, made by `make` the first time it is asked for and shared by every
// filter after that; the key spells out what the mesh is made from (see MeshKey).
std::shared_ptr<eng::Mesh> CachedMesh(const std::string& key, const std::function<std::shared_ptr<eng::Mesh>()>& make);
// A cache key from a kind of mesh and the values it is made from.
std::string MeshKey(const char* kind, std::initializer_list<float> values);

// The colour a face of that colour and normal shows under the scene's sun, unlit.
eng::Color Shade(const eng::Color& c, const eng::Vector3& normal);

// A car's outline: the body fills width × height × length around the origin (the collider's
// box), with its underside `clearance` above the box's bottom.
struct CarShape {
  float width = 1.9f, height = 1.4f, length = 4.5f;
  float clearance = 0.1f;
  float beltline = 0.55f;                       // share of the height below the windows
  float cabinFront = 0.25f, cabinBack = 0.78f;  // share of the length from the front
  bool van = false;                             // a high box with a short bonnet
};

// Adds a car body (as below) or a wheel about the x axis through `center` to a mesh.
void AddCarBody(MeshBuilder& b, const CarShape& shape, const eng::Color& paint);
void AddWheel(MeshBuilder& b, const eng::Vector3& center, float radius, float width);

// A car body: lower body, cabin with sloped windscreen and rear window, dark glass, head and
// tail lights. One mesh for each shape and paint, made once.
std::shared_ptr<eng::Mesh> CarBodyMesh(const CarShape& shape, const eng::Color& paint);
// A wheel about the x axis through its middle: tyre and rims.
std::shared_ptr<eng::Mesh> WheelMesh(float radius, float width);

// The material every vertex-coloured part shares: unlit, white.
std::shared_ptr<eng::Material> VertexColorMaterial();

// An object with nothing to draw that must not be drawn as its collider's stand-in shape
// (triggers, sensors): a renderer with no mesh marks it as modelled.
void HideStandIn(eng::GameObject& go);
// Makes `go` show `mesh` with `material` (on the object itself: every object costs each
// frame, so looks go on the objects that are there already).
void ShowMesh(eng::GameObject& go, const std::shared_ptr<eng::Mesh>& mesh,
              const std::shared_ptr<eng::Material>& material);

}  // namespace scenes

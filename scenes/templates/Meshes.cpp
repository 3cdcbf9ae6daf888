/*
 * Collects flat, coloured faces into vertex arrays and turns them into shared meshes for cars and
 * wheels. Every shape ends in Polygon, which appends matching entries to the vertex, normal,
 * colour and glow arrays; Build then copies them into a Mesh and darkens the faces that do not
 * glow. CarBodyMesh and WheelMesh go through CachedMesh, so a shape is built once for each key and
 * its mesh has to be treated as shared. ShowMesh puts a finished mesh and its material on an
 * object.
 */
#include "scenes/templates/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include "platform/math/Mathf.h"
#include "platform/scene/Renderer.h"

using namespace eng;

namespace scenes {

namespace {

// Towards the scene's sun (its light turned by (50, -30, 0)), and how much it adds to the
// shade every face has.
const Vector3 kToSun = Vector3(0.32f, 0.77f, -0.56f).normalized();
// The two add up to 1.07, so Shade clamps at 1: a face is at full brightness once its normal's dot
// product with kToSun reaches about 0.84, and one turned away from the sun stays at 0.62.
constexpr float kAmbient = 0.62f, kSun = 0.45f;

Vector3 Centroid(const std::vector<Vector3>& pts) {
  Vector3 c;
  for (const Vector3& p : pts) c += p;
  return c / static_cast<float>(pts.size());
}

Vector3 Bilerp(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float u, float v) {
  Vector3 bottom = a + (b - a) * u, top = d + (c - d) * u;
  return bottom + (top - bottom) * v;
}

}  // namespace

// The lock is held while `make` runs, so two threads asking for one key build it once, but `make`
// must not call CachedMesh itself: the mutex is not recursive. A null result does not count as
// made; the next call for that key runs `make` again.
std::shared_ptr<Mesh> CachedMesh(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Mesh>> meshes;
  std::lock_guard<std::mutex> lock(mutex);
  auto& m = meshes[key];
  if (!m) m = make();
  return m;
}

// Nine significant digits tell any two different floats apart, so close sizes do not fall on one
// key. Values are joined in the order given: "wheel" with 0.5 and 0.25 gives wheel:0.5:0.25.
std::string MeshKey(const char* kind, std::initializer_list<float> values) {
  std::string k = kind;
  char buf[32];
  for (float v : values) {
    std::snprintf(buf, sizeof buf, ":%.9g", static_cast<double>(v));
    k += buf;
  }
  return k;
}

// `normal` has to be of unit length. Straight up gives 0.62 + 0.45 * 0.767, about 0.965; the alpha
// is passed on unchanged.
Color Shade(const Color& c, const Vector3& normal) {
  const float k = std::min(1.0f, kAmbient + kSun * std::max(0.0f, Vector3::Dot(normal, kToSun)));
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// ---- MeshBuilder ----------------------------------------------------------------------------

void MeshBuilder::Polygon(const std::vector<Vector3>& corners, const Color& c, const Vector3& outward) {
  if (corners.size() < 3) return;
  Vector3 n = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]);
  // A polygon whose first three corners line up: take the normal from the widest fan.
  for (std::size_t i = 3; n.sqrMagnitude() < 1e-12f && i < corners.size(); ++i)
    n = Vector3::Cross(corners[1] - corners[0], corners[i] - corners[0]);
  // No corner gave a usable normal (they lie on one line, or the first two coincide), so there is
  // no face to add. Leaving before the first push keeps the arrays in step.
  if (n.sqrMagnitude() < 1e-12f) return;
  // The engine's front faces wind clockwise seen from the front, which is where this cross
  // product points: turn the fan round when it points away from `outward`.
  const bool flip = Vector3::Dot(n, outward) < 0;
  if (flip) n = -n;
  n = n.normalized();
  // Each face gets vertices of its own, even where corners coincide with a neighbour's: shared
  // ones would need one normal and one colour for both faces. The indices below count from here.
  const int first = static_cast<int>(vertices_.size());
  for (const Vector3& p : corners) {
    vertices_.push_back(p);
    normals_.push_back(n);
    colors_.push_back(c);
    glows_.push_back(glow);
  }
  const int count = static_cast<int>(corners.size());
  // Triangles fan out from corner 0. A quad whose first vertex is 8 gives 8,9,10 and 8,10,11, or
  // 8,10,9 and 8,11,10 when flipped.
  for (int i = 1; i + 1 < count; ++i) {
    // Corners in a line on the rim make a fan triangle of no area: leave it out.
    const Vector3 area = Vector3::Cross(corners[static_cast<std::size_t>(i)] - corners[0],
                                        corners[static_cast<std::size_t>(i + 1)] - corners[0]);
    if (area.sqrMagnitude() < 1e-12f) continue;
    triangles_.push_back(first);
    triangles_.push_back(first + (flip ? i + 1 : i));
    triangles_.push_back(first + (flip ? i : i + 1));
  }
}

void MeshBuilder::Solid(const std::array<Vector3, 4>& bottom, const std::array<Vector3, 4>& top,
                        const std::array<Color, 6>& colors, bool withBottom) {
  std::vector<Vector3> all(bottom.begin(), bottom.end());
  all.insert(all.end(), top.begin(), top.end());
  // The middle of the eight corners tells each face which way is out, so the outlines may run
  // either way round, but the middle has to lie behind every face.
  const Vector3 mid = Centroid(all);
  auto face = [&](const std::vector<Vector3>& pts, const Color& c) { Polygon(pts, c, Centroid(pts) - mid); };
  if (withBottom) face({bottom[0], bottom[1], bottom[2], bottom[3]}, colors[0]);
  face({top[0], top[1], top[2], top[3]}, colors[1]);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    face({bottom[i], bottom[j], top[j], top[i]}, colors[static_cast<std::size_t>(2 + i)]);
  }
}

void MeshBuilder::Box(const Vector3& center, const Vector3& size, const Color& c, bool withBottom) {
  const Vector3 h = size * 0.5f;
  std::array<Vector3, 4> bottom, top;
  const float xs[4] = {-1, 1, 1, -1}, zs[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    bottom[static_cast<std::size_t>(i)] = center + Vector3(xs[i] * h.x, -h.y, zs[i] * h.z);
    top[static_cast<std::size_t>(i)] = center + Vector3(xs[i] * h.x, h.y, zs[i] * h.z);
  }
  Solid(bottom, top, {c, c, c, c, c, c}, withBottom);
}

void MeshBuilder::Patch(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
                        float u0, float v0, float u1, float v1, const Color& col, float lift) {
  Vector3 n = Vector3::Cross(b - a, d - a);
  if (n.sqrMagnitude() < 1e-12f) return;
  n = n.normalized();
  if (Vector3::Dot(n, outward) < 0) n = -n;
  const Vector3 up = n * lift;
  Quad(Bilerp(a, b, c, d, u0, v0) + up, Bilerp(a, b, c, d, u1, v0) + up, Bilerp(a, b, c, d, u1, v1) + up,
       Bilerp(a, b, c, d, u0, v1) + up, col, n);
}

void MeshBuilder::Cylinder(const Vector3& center, const Vector3& axis, const Vector3& u, const Vector3& v, float radius,
                           float length, int segments, const Color& side, const Color& cap) {
  segments = std::max(3, segments);
  const Vector3 half = axis * (length * 0.5f);
  std::vector<Vector3> back, front;  // the rings at -axis and +axis
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    const Vector3 r = u * (std::cos(a) * radius) + v * (std::sin(a) * radius);
    back.push_back(center - half + r);
    front.push_back(center + half + r);
  }
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    // Midway round the side, on the axis's middle plane: the side faces away from the axis.
    const Vector3 mid = (back[i] + front[j]) * 0.5f;
    Quad(back[i], front[i], front[j], back[j], side, mid - center);
  }
  Polygon(back, cap, -axis);
  Polygon(front, cap, axis);
}

void MeshBuilder::CylinderX(const Vector3& center, float radius, float width, int segments, const Color& side,
                            const Color& cap) {
  // The ring starts at the top and turns towards +z; AddWheel lays its tread patches by the same
  // angles, so the two must stay alike.
  Cylinder(center, Vector3(1, 0, 0), Vector3::up(), Vector3(0, 0, 1), radius, width, segments, side, cap);
}

void MeshBuilder::CylinderY(const Vector3& center, float radius, float height, int segments, const Color& side,
                            const Color& cap) {
  Cylinder(center, Vector3::up(), Vector3(1, 0, 0), Vector3(0, 0, 1), radius, height, segments, side, cap);
}

void MeshBuilder::DiscY(const Vector3& center, float rx, float rz, int segments, const Color& c) {
  segments = std::max(3, segments);
  std::vector<Vector3> ring;
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    ring.push_back(center + Vector3(std::cos(a) * rx, 0, std::sin(a) * rz));
  }
  Polygon(ring, c, Vector3::up());
}

std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name, bool shade) const {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->setVertices(vertices_);
  mesh->setNormals(normals_);
  // Shaded on a copy: the builder keeps the plain colours, and a second Build does not darken them
  // twice.
  std::vector<Color> colors = colors_;
  if (shade)
    for (std::size_t i = 0; i < colors.size(); ++i)
      if (!glows_[i]) colors[i] = Shade(colors[i], normals_[i]);
  mesh->setColors(std::move(colors));
  mesh->setTriangles(triangles_);
  return mesh;
}

// ---- shared meshes --------------------------------------------------------------------------

void AddCarBody(MeshBuilder& b, const CarShape& s, const Color& paint) {
  const Color glass(0.1f, 0.13f, 0.17f, 1), trim(0.12f, 0.12f, 0.13f, 1);
  const Color head(1, 0.97f, 0.82f, 1), tail(0.85f, 0.06f, 0.05f, 1);
  const float w = s.width * 0.5f, l = s.length * 0.5f;
  // Heights are measured from the bottom of the box, whose middle is the origin. The default shape
  // gives y0 = -0.7 + 0.1 = -0.6, y1 = -0.7 + 0.55 * 1.4 = 0.07 and y2 = 0.7.
  const float y0 = -s.height * 0.5f + s.clearance, y1 = -s.height * 0.5f + s.beltline * s.height;
  const float y2 = s.height * 0.5f;
  // The bonnet and boot lids slope a little into the bumpers.
  const float noseIn = s.van ? 0.08f * s.length / 4.5f : 0.22f * s.length / 4.5f;
  const float tailIn = s.van ? 0.0f : 0.08f * s.length / 4.5f;
  // Both outlines go rear left, rear right, front right, front left, with the front at +z. The
  // side numbers used for windows and lamps rest on this order.
  const std::array<Vector3, 4> lowBottom = {Vector3(-w, y0, -l), Vector3(w, y0, -l), Vector3(w, y0, l),
                                            Vector3(-w, y0, l)};
  const std::array<Vector3, 4> lowTop = {Vector3(-w, y1, -l + tailIn), Vector3(w, y1, -l + tailIn),
                                         Vector3(w, y1, l - noseIn), Vector3(-w, y1, l - noseIn)};
  b.Solid(lowBottom, lowTop, {trim, paint, paint, paint, paint, paint});

  // The cabin: narrower at the roof, its glass sloped front and back.
  const float front = l - s.cabinFront * s.length, back = l - s.cabinBack * s.length;
  const float cabinH = y2 - y1;
  // How far the glass leans in between cabin foot and roof. By default the foot runs from z =
  // -1.26 to 1.125 and the roof from about -0.72 to 0.37; longer runs could make the roof's ends
  // cross.
  const float screenRun = s.van ? cabinH * 0.6f : cabinH * 1.2f, rearRun = s.van ? 0.05f : cabinH * 0.85f;
  const float wb = w - 0.06f, wt = w - 0.2f;
  // Sunk 0.005 into the lower body, so no gap opens at the seam; the cabin's floor is hidden there
  // and left out.
  const std::array<Vector3, 4> cabBottom = {Vector3(-wb, y1 - 0.005f, back), Vector3(wb, y1 - 0.005f, back),
                                            Vector3(wb, y1 - 0.005f, front), Vector3(-wb, y1 - 0.005f, front)};
  const std::array<Vector3, 4> cabTop = {Vector3(-wt, y2, back + rearRun), Vector3(wt, y2, back + rearRun),
                                         Vector3(wt, y2, front - screenRun), Vector3(-wt, y2, front - screenRun)};
  b.Solid(cabBottom, cabTop, {paint, paint, glass, paint, glass, paint}, false);
  // Side windows on the cabin's flanks, pillars of paint left around them.
  for (int side : {1, 3}) {
    const int j = (side + 1) % 4;
    const Vector3 out(side == 1 ? 1.0f : -1.0f, 0, 0);
    const Vector3 a = cabBottom[static_cast<std::size_t>(side)], bb = cabBottom[static_cast<std::size_t>(j)];
    const Vector3 c = cabTop[static_cast<std::size_t>(j)], d = cabTop[static_cast<std::size_t>(side)];
    b.Patch(a, bb, c, d, out, 0.1f, 0.12f, 0.9f, 0.88f, glass);
  }

  // Bumpers, sills, grille and lights on the lower body's faces (sides 0 rear, 1 right,
  // 2 front, 3 left).
  auto face = [&](int i, float u0, float v0, float u1, float v1, const Color& c) {
    const int j = (i + 1) % 4;
    const Vector3 a = lowBottom[static_cast<std::size_t>(i)], bb = lowBottom[static_cast<std::size_t>(j)];
    const Vector3 cc = lowTop[static_cast<std::size_t>(j)], d = lowTop[static_cast<std::size_t>(i)];
    const Vector3 mid = (a + bb + cc + d) * 0.25f;
    // The body is centred on the origin, so the face's middle with its height dropped points
    // outwards for the sloped ends too.
    b.Patch(a, bb, cc, d, Vector3(mid.x, 0, mid.z), u0, v0, u1, v1, c);
  };
  for (int i = 0; i < 4; ++i) face(i, 0, 0, 1, 0.18f, trim);
  face(2, 0.36f, 0.32f, 0.64f, 0.62f, trim);  // grille
  b.glow = true;
  face(0, 0.05f, 0.55f, 0.24f, 0.85f, tail);
  face(0, 0.76f, 0.55f, 0.95f, 0.85f, tail);
  face(2, 0.05f, 0.5f, 0.26f, 0.8f, head);
  face(2, 0.74f, 0.5f, 0.95f, 0.8f, head);
  b.glow = false;
}

std::shared_ptr<Mesh> CarBodyMesh(const CarShape& s, const Color& paint) {
  // Any new CarShape field that alters the body has to join this key, or shapes differing only in
  // it would get the mesh made first.
  const std::string key = MeshKey(s.van ? "van" : "car", {s.width, s.height, s.length, s.clearance, s.beltline,
                                                          s.cabinFront, s.cabinBack, paint.r, paint.g, paint.b});
  return CachedMesh(key, [&] {
    MeshBuilder b;
    AddCarBody(b, s, paint);
    return b.Build(s.van ? "VanBody" : "CarBody");
  });
}

void AddWheel(MeshBuilder& b, const Vector3& center, float radius, float width) {
  constexpr int kSides = 10;
  const Color tyre(0.08f, 0.08f, 0.09f, 1), tread(0.14f, 0.14f, 0.15f, 1), rim(0.72f, 0.73f, 0.75f, 1);
  b.CylinderX(center, radius, width, kSides, tyre, tyre);
  const float hw = width * 0.5f;
  // Every other tread face a shade lighter: the wheel is seen to turn.
  for (int i = 0; i < kSides; i += 2) {
    const float a0 = 2 * Mathf::PI * static_cast<float>(i) / kSides,
                a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / kSides;
    const float r = radius + 0.005f;
    const Vector3 p0(-hw, std::cos(a0) * r, std::sin(a0) * r), p1(-hw, std::cos(a1) * r, std::sin(a1) * r);
    const Vector3 q0(hw, p0.y, p0.z), q1(hw, p1.y, p1.z);
    // The x parts of p0 and q1 cancel, so their middle points straight out from the axle.
    b.Quad(center + p0, center + q0, center + q1, center + p1, tread, (p0 + q1) * 0.5f);
  }
  // Just outside the tyre's caps, so the rim discs are not level with them; the sign of x also
  // picks the side each disc faces.
  for (float x : {-hw - 0.005f, hw + 0.005f}) {
    std::vector<Vector3> ring;
    for (int i = 0; i < kSides; ++i) {
      const float a = 2 * Mathf::PI * (static_cast<float>(i) + 0.5f) / kSides;
      ring.push_back(center + Vector3(x, std::cos(a) * radius * 0.6f, std::sin(a) * radius * 0.6f));
    }
    b.Polygon(ring, rim, Vector3(x, 0, 0));
  }
}

std::shared_ptr<Mesh> WheelMesh(float radius, float width) {
  return CachedMesh(MeshKey("wheel", {radius, width}), [&] {
    MeshBuilder b;
    AddWheel(b, {}, radius, width);
    return b.Build("Wheel");
  });
}

// Made on the first call and handed to every caller, so a change to it shows on all the parts that
// use it.
std::shared_ptr<Material> VertexColorMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = Material::Create(Shader::Find("Unlit/Texture"));
    mat->name = "VertexColour";
    mat->setColor(Color::white());
    return mat;
  }();
  return m;
}

void HideStandIn(GameObject& go) {
  if (!go.GetComponent<MeshRenderer>()) go.AddComponent<MeshRenderer>();
}

void ShowMesh(GameObject& go, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
  // Adds both parts without looking for earlier ones, so `go` should have neither a filter nor a
  // renderer yet.
  go.AddComponent<MeshFilter>()->setSharedMesh(mesh);
  go.AddComponent<MeshRenderer>()->setSharedMaterial(material);
}

}  // namespace scenes

// The procedural meshes' faces: each triangle is wound so its front is the side the builder
// was told it faces (the engine's clockwise-front rule), its stored normal agrees, and the
// daylight baked into the colours follows those normals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "scenes/templates/Meshes.h"

using namespace eng;
using scenes::MeshBuilder;

namespace {

Vector3 WindingNormal(const Mesh& m, int t) {
  const auto& v = m.vertices();
  const auto& tri = m.GetTriangles(0);
  const Vector3 &a = v[tri[t]], &b = v[tri[t + 1]], &c = v[tri[t + 2]];
  return Vector3::Cross(b - a, c - a);
}

// Every triangle's winding and stored normals agree; with `center`, they also face away from it.
void ExpectFacesOutward(const Mesh& m, const std::string& what, const Vector3* center) {
  const auto& tri = m.GetTriangles(0);
  ASSERT_FALSE(tri.empty()) << what;
  ASSERT_EQ(m.normals().size(), m.vertices().size()) << what;
  for (std::size_t t = 0; t < tri.size(); t += 3) {
    const Vector3 w = WindingNormal(m, static_cast<int>(t));
    ASSERT_GT(w.sqrMagnitude(), 0) << what << ": triangle " << t / 3 << " is degenerate";
    for (int k = 0; k < 3; ++k) {
      const Vector3& n = m.normals()[tri[t + k]];
      EXPECT_NEAR(n.magnitude(), 1, 1e-4f) << what;
      EXPECT_GT(Vector3::Dot(w.normalized(), n), 0.999f) << what << ": triangle " << t / 3 << " is wound against its normal";
    }
    if (center) {
      const Vector3& a = m.vertices()[tri[t]];
      EXPECT_GT(Vector3::Dot(w, a - *center), 0) << what << ": triangle " << t / 3 << " faces inwards";
    }
  }
}

}  // namespace

TEST(MeshBuilder, SolidsFaceOutwardsWhicheverWayTheirCornersAreGiven) {
  struct Case {
    const char* name;
    Vector3 center;
    std::function<void(MeshBuilder&)> build;
  };
  const Color c = Color::white();
  const Case cases[] = {
      {"box", {1, 2, 3}, [&](MeshBuilder& b) { b.Box({1, 2, 3}, {2, 0.5f, 4}, c); }},
      // A solid narrowing to the top, its outlines given anticlockwise seen from above.
      {"tapered solid", {0, 0.5f, 0},
       [&](MeshBuilder& b) {
         b.Solid({Vector3(-1, 0, -1), Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, -1)},
                 {Vector3(-0.5f, 1, -0.5f), Vector3(-0.5f, 1, 0.5f), Vector3(0.5f, 1, 0.5f), Vector3(0.5f, 1, -0.5f)},
                 {c, c, c, c, c, c});
       }},
      {"drum across", {0, 0, 0}, [&](MeshBuilder& b) { b.CylinderX({}, 0.35f, 0.3f, 10, c, c); }},
      {"post", {0, 1, 0}, [&](MeshBuilder& b) { b.CylinderY({0, 1, 0}, 0.2f, 2, 6, c, c); }},
  };
  for (const Case& k : cases) {
    MeshBuilder b;
    k.build(b);
    ExpectFacesOutward(*b.Build(k.name), k.name, &k.center);
  }
  // Shapes with faces laid over faces (windows, lights, rims) keep their windings true too.
  scenes::CarShape van;
  van.van = true;
  van.cabinBack = 1;
  ExpectFacesOutward(*scenes::CarBodyMesh({}, Color::white()), "car body", nullptr);
  ExpectFacesOutward(*scenes::CarBodyMesh(van, Color::white()), "van body", nullptr);
  ExpectFacesOutward(*scenes::WheelMesh(0.35f, 0.28f), "wheel", nullptr);
}

TEST(MeshBuilder, CornersInALineMakeNoFace) {
  MeshBuilder b;
  b.Polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, Color::white(), Vector3::up());
  EXPECT_TRUE(b.empty());
  // A first three in a line still gives the polygon its plane from the others.
  b.Polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}}, Color::white(), Vector3::up());
  auto m = b.Build("fan");
  ExpectFacesOutward(*m, "fan", nullptr);
  EXPECT_GT(m->normals()[0].y, 0.999f);
}

TEST(MeshBuilder, BakedDaylightFollowsTheFacesAndSparesLights) {
  const Color paint(0.8f, 0.4f, 0.2f, 0.5f);
  MeshBuilder b;
  b.Box({}, {1, 1, 1}, paint);
  b.glow = true;
  b.Quad({-0.5f, 0.6f, -0.5f}, {0.5f, 0.6f, -0.5f}, {0.5f, 0.6f, 0.5f}, {-0.5f, 0.6f, 0.5f}, paint, Vector3::up());
  auto m = b.Build("lit box");
  const auto& n = m->normals();
  const auto& col = m->colors();
  ASSERT_EQ(col.size(), n.size());
  float top = 0, bottom = 0;
  for (std::size_t i = 0; i + 4 < col.size(); ++i) {
    EXPECT_LE(col[i].r, paint.r + 1e-6f);
    EXPECT_FLOAT_EQ(col[i].a, paint.a);
    EXPECT_NEAR(col[i].g / col[i].r, paint.g / paint.r, 1e-5f) << "shading changed the hue";
    if (n[i].y > 0.5f) top = col[i].r;
    if (n[i].y < -0.5f) bottom = col[i].r;
  }
  EXPECT_GT(top, bottom) << "the sun is overhead: tops are brighter than undersides";
  for (std::size_t i = col.size() - 4; i < col.size(); ++i) EXPECT_FLOAT_EQ(col[i].r, paint.r) << "a light was shaded";
  // Unshaded builds keep the colours as given.
  EXPECT_FLOAT_EQ(b.Build("plain", false)->colors()[0].r, paint.r);
}

// Mesh effects: corner colours and alphas of a quad, the text cut and fade, flat meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Material.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/VertexHelper.h"
#include "support/EngineFixture.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/widgets/UIWidget.h"
#include "uikit/effects/MaterialEffects.h"
#include "uikit/effects/MeshEffects.h"

namespace uikittest {
namespace {

using namespace eng;

// Corners of a w x h quad in the helper's order: bottom-left, top-left, top-right, bottom-right.
VertexHelper Quad(float w, float h, Color32 c = {255, 255, 255, 255}, float x0 = 0) {
  VertexHelper vh;
  UIVertex q[4];
  // Only position and colour are filled in. x0 shifts the quad sideways so that several can stand
  // in a row, and a width and height of 0 put all four corners on one point.
  Vector3 p[4] = {{x0, 0, 0}, {x0, h, 0}, {x0 + w, h, 0}, {x0 + w, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    q[i].position = p[i];
    q[i].color = c;
  }
  vh.AddUIVertexQuad(q);
  return vh;
}

// Reads a corner's colour back after an effect has rewritten the mesh in place.
Color32 At(const VertexHelper& vh, int i) {
  UIVertex v;
  vh.PopulateUIVertex(v, i);
  return v.color;
}

// These indices follow the order in which Quad fills its corners, so they hold only for a helper
// with a single quad in it.
constexpr int BL = 0, TL = 1, TR = 2, BR = 3;

class MeshEffects : public testsupport::EngineTest {
 protected:
  // Puts the effect on an object of its own with its default settings; the tests then call
  // ModifyMesh by hand, with no canvas rebuild involved.
  template <class E>
  E* Effect() {
    GameObject* go = GameObject::Create("graphic");
    return go->AddComponent<E>();
  }
};

TEST_F(MeshEffects, GradientsColourTheCorners) {
  const Color32 white{255, 255, 255, 255}, black{0, 0, 0, 255};
  {
    auto* e = Effect<ColorGradient>();
    VertexHelper vh = Quad(100, 50);
    e->ModifyMesh(vh);
    EXPECT_EQ(At(vh, BL), white);
    EXPECT_EQ(At(vh, TL), white);
    EXPECT_EQ(At(vh, TR), black);
    EXPECT_EQ(At(vh, BR), black);
  }
  {
    auto* e = Effect<VerticalColorGradient>();
    VertexHelper vh = Quad(100, 50);
    e->ModifyMesh(vh);
    EXPECT_EQ(At(vh, TL), white);
    EXPECT_EQ(At(vh, TR), white);
    EXPECT_EQ(At(vh, BL), black);
    EXPECT_EQ(At(vh, BR), black);
  }
  {
    // Alpha only: the graphic's own red, green and blue stay.
    auto* e = Effect<AlphaGradient>();
    // The alpha of 200 shows that the gradient replaces the graphic's alpha: scaled by it, the
    // left edge would stay at 200 and not become 255.
    VertexHelper vh = Quad(100, 50, {10, 20, 30, 200});
    e->ModifyMesh(vh);
    EXPECT_EQ(At(vh, BL), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(At(vh, TR), (Color32{10, 20, 30, 0}));
  }
  {
    auto* e = Effect<DiagonalAlphaGradient>();
    VertexHelper vh = Quad(100, 50);
    e->ModifyMesh(vh);
    EXPECT_EQ(At(vh, TL).a, 255);
    EXPECT_EQ(At(vh, BR).a, 0);
    EXPECT_EQ(At(vh, BL).a, 127);  // the mean, truncated
    EXPECT_EQ(At(vh, TR).a, 127);
  }
  {
    auto* e = Effect<Utiles::Gradient>();  // vertical: end colour at the bottom
    VertexHelper vh = Quad(100, 50);
    e->ModifyMesh(vh);
    EXPECT_EQ(At(vh, TL), white);
    EXPECT_EQ(At(vh, BL), black);
    e->Offset = 0.5f;  // the lower half shows the end colour only
    // A fresh quad is needed, since the first one already carries the colours of the earlier pass.
    // With the offset at 0.5 the top is half way from white to black, 255 * 0.5 = 127.5, so the
    // check allows for either rounding.
    VertexHelper half = Quad(100, 50);
    e->ModifyMesh(half);
    EXPECT_EQ(At(half, BL), black);
    EXPECT_NEAR(At(half, TL).r, 127, 1);  // half way at the top
  }
}

TEST_F(MeshEffects, Gradient1BlendsOverTheGraphic) {
  auto* e = Effect<Gradient1>();  // horizontal, black at 0 to white at 1, Multiply
  // White times the gradient is the gradient itself, so the corners show its two end colours
  // directly.
  VertexHelper white = Quad(100, 50);
  e->ModifyMesh(white);
  EXPECT_EQ(At(white, BL), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(At(white, BR), (Color32{255, 255, 255, 255}));

  e->setBlendMode(Gradient1::Blend::Add);
  // For Add the neutral graphic is all zeros, alpha included: 0 + 255 gives the opaque alpha
  // expected at both ends.
  VertexHelper black = Quad(100, 50, {0, 0, 0, 0});
  e->ModifyMesh(black);
  EXPECT_EQ(At(black, BL), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(At(black, TR), (Color32{255, 255, 255, 255}));
}

TEST_F(MeshEffects, TextLimitCutsAndFades) {
  GameObject* go = GameObject::Create("label");
  auto* rect = go->AddComponent<RectTransform>();
  rect->setSizeDelta({250, 40});
  auto* e = go->AddComponent<TextLimitGradient>();
  e->MaxWidth = 200;

  // A 300-unit text of three 100-unit quads: vertices at x = 0, 100, 200, 300.
  VertexHelper vh;
  // Each pass reads out the triangles so far, appends the new quad's and puts the whole list back.
  // Without the Clear, the earlier quads would be in the mesh twice.
  for (int k = 0; k < 3; ++k) {
    VertexHelper q = Quad(100, 40, {255, 255, 255, 200}, 100.0f * k);
    std::vector<UIVertex> s;
    q.GetUIVertexStream(s);
    std::vector<UIVertex> all;
    vh.GetUIVertexStream(all);
    all.insert(all.end(), s.begin(), s.end());
    vh.Clear();
    vh.AddUIVertexTriangleStream(all);
  }
  // One vertex at minX + 180 to see the fade's middle.
  {
    std::vector<UIVertex> all;
    vh.GetUIVertexStream(all);
    // The copy keeps the quad's alpha of 200 and only moves in x. It is pushed three times because
    // the stream is read as triangles, three vertices each; this one has no area.
    UIVertex v = all[0];
    v.position.x = 180;
    all.push_back(v);
    all.push_back(v);
    all.push_back(v);
    vh.Clear();
    vh.AddUIVertexTriangleStream(all);
  }
  e->ModifyMesh(vh);
  EXPECT_TRUE(e->Enabled());
  std::vector<UIVertex> out;
  vh.GetUIVertexStream(out);
  for (const UIVertex& v : out) {
    // With MaxWidth 200, vertices at 200 and 300 vanish and those at 0 and 100 keep their 200. The
    // one at 180 gets 200 * 0.5 = 100. The exact comparison with 180 relies on the effect leaving
    // positions alone.
    if (v.position.x >= 200) {
      EXPECT_EQ(v.color.a, 0) << v.position.x;
    } else if (v.position.x == 180) {
      EXPECT_EQ(v.color.a, 100);
    } else if (v.position.x < 160) {
      EXPECT_EQ(v.color.a, 200);
    }
  }

  // At 202 units the text is 2 over MaxWidth and still counts as fitting. The same effect object
  // is used again, so this also checks that the state left on by the long text is turned off.
  VertexHelper fits = Quad(202, 40, {255, 255, 255, 200});
  e->ModifyMesh(fits);
  EXPECT_FALSE(e->Enabled());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(fits, i).a, 200);
}

TEST_F(MeshEffects, FlatMeshGetsNoNaNColours) {
  // Every vertex on one point: no width, no height.
  auto check = [](VertexHelper& vh, const char* what) {
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      Color c(v.color);
      EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.a)) << what;
    }
  };
  auto* g1 = Effect<Gradient1>();
  g1->setBlendMode(Gradient1::Blend::Override);
  // On such a mesh a corner's relative place, its distance from the edge divided by the width,
  // would be 0 / 0.
  VertexHelper a = Quad(0, 0);
  g1->ModifyMesh(a);
  check(a, "Gradient1");
  EXPECT_EQ(At(a, 0), (Color32{0, 0, 0, 255}));  // the gradient's start

  auto* cg = Effect<ColorGradient>();
  VertexHelper b = Quad(0, 0);
  cg->ModifyMesh(b);
  // Corner 0 is white on a quad with a width; with none it takes black, the colour of the right
  // edge.
  EXPECT_EQ(At(b, 0), (Color32{0, 0, 0, 255}));
  auto* da = Effect<DiagonalAlphaGradient>();
  VertexHelper c = Quad(0, 0);
  da->ModifyMesh(c);
  EXPECT_EQ(At(c, 0).a, 127);
}

TEST_F(MeshEffects, RelativeAlphaFollowsTheDistance) {
  GameObject* centre = GameObject::Create("centre");
  GameObject* go = GameObject::Create("dot");
  auto* w = go->AddComponent<UIWidget>();
  auto* fade = go->AddComponent<SetRelativeAlpha>();
  fade->origin = centre->transform();
  // The centre stays at the origin, so x is the distance itself. The two faded distances get many
  // frames and a tolerance, which leaves room for a gradual approach; the near one must read
  // exactly 1 after a single frame.
  go->transform()->setPosition({1.0f, 0, 0});
  Frames(120);
  EXPECT_NEAR(w->alpha(), 0.9f, 0.01f);
  go->transform()->setPosition({1.31f, 0, 0});
  Frames(240);
  EXPECT_NEAR(w->alpha(), 0.0f, 0.01f);
  go->transform()->setPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(w->alpha(), 1.0f);
}

TEST_F(MeshEffects, AnimatingBackgroundWrapsItsOffset) {
  GameObject* go = GameObject::Create("background");
  go->transform()->setPosition({4, 5, 6});
  go->AddComponent<MeshRenderer>();
  auto* bg = go->AddComponent<UIAnimatingBackground>();
  // The first frame lets the component start: it fills textureToAnimate, which the test never
  // sets, and moves the object from x = 4 to 0.
  Frames(1);
  ASSERT_TRUE(bg->textureToAnimate);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 0);
  // Only x is past 1, so only x starts over: it ends at 0.3 / 60 = 0.005, while y goes on from 0.5
  // to 0.505. The two axes wrap independently.
  bg->uvOffset = {1.01f, 0.5f};
  Frames(1);
  EXPECT_NEAR(bg->uvOffset.x, 0.3f / 60, 1e-4f);  // reset to 0, then advanced one frame
  EXPECT_NEAR(bg->uvOffset.y, 0.5f + 0.3f / 60, 1e-4f);
  EXPECT_NEAR(bg->textureToAnimate->mainTextureOffset().x, bg->uvOffset.x, 1e-6f);
}

}  // namespace
}  // namespace uikittest

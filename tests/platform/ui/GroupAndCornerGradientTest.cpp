// The alpha group over a UI subtree and the four-corner gradient on an image.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace uitest {
namespace {

// Gives each test a fresh canvas to hang its rectangles on.
class GroupsAndCorners : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
  }
  GameObject* AddRect(GameObject* parent, const std::string& name, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(parent->transform(), false);
    rt->setSizeDelta(size);
    return go;
  }
  GameObject* canvasGo = nullptr;
};

TEST_F(GroupsAndCorners, GroupAlphasMultiplyDownTheTreeAndSwitchedOffGroupsDoNotCount) {
  GameObject* panel = AddRect(canvasGo, "Panel", {100, 100});
  GameObject* leaf = AddRect(panel, "Leaf", {10, 10});
  // With no group above it or on it, an object has alpha 1.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(leaf), 1);
  auto* outer = panel->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  auto* inner = leaf->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  // The object's own group counts as well as its parent's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(leaf), 0.25f);
  // The product runs upwards only, so the leaf's group does not affect the panel.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(panel), 0.5f);
  inner->setEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(leaf), 0.5f);
  outer->alpha = 3;  // out of range: clamped
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(leaf), 1);
  // Null gives 1, the neutral factor.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(nullptr), 1);
}

TEST_F(GroupsAndCorners, EachCornerOfTheImageTakesItsColourAndTheCentreTheirMean) {
  GameObject* go = AddRect(canvasGo, "Background", {200, 100});
  auto* image = go->AddComponent<Image>();
  auto* corners = go->AddComponent<UICornerGradient>();
  Frames(1);
  // The colours go clockwise from the top left: top left, top right, bottom right, bottom left.
  corners->SetColors(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(0, 0, 0, 0));
  const UIMesh& mesh = image->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const UIVertex& v : mesh.vertices) {
    // Vertex positions are centred on the rectangle, so their signs tell which corner a vertex is.
    bool left = v.position.x < 0, top = v.position.y > 0;
    Color32 want = top ? (left ? Color32(255, 0, 0, 255) : Color32(0, 255, 0, 255))
                       : (left ? Color32(0, 0, 0, 0) : Color32(0, 0, 255, 255));
    EXPECT_EQ(v.color.r, want.r);
    EXPECT_EQ(v.color.g, want.g);
    EXPECT_EQ(v.color.b, want.b);
    EXPECT_EQ(v.color.a, want.a);
  }
  Color mid = corners->ColorAt(0.5f, 0.5f);
  // Red is 1 in one corner of four, giving 0.25; alpha is 1 in three of them, giving 0.75.
  EXPECT_NEAR(mid.r, 0.25f, 1e-5);
  EXPECT_NEAR(mid.a, 0.75f, 1e-5);
  // The image's own colour still multiplies in.
  image->setColor(Color(0.5f, 0.5f, 0.5f, 1));
  // Only the top-left vertex is checked: its red of 255 halves to 127.5, and the tolerance of 1
  // allows either rounding.
  for (const UIVertex& v : image->mesh().vertices)
    if (v.position.x < 0 && v.position.y > 0) EXPECT_NEAR(v.color.r, 128, 1);
}

}  // namespace
}  // namespace uitest

// The layout grid's rows and columns, its glide and its delayed layout.
#include <gtest/gtest.h>

#include "platform/ui/UiFixture.h"
#include "uikit/layout/Grid.h"

namespace uikittest {
namespace {

using namespace eng;
using UIExtensions::Grid;

class LayoutGrid : public uitest::UiTest {
 protected:
  // Children A, B, C (in that order) of the given widths and heights under a grid object.
  void Build(std::initializer_list<Vector2> sizes) {
    gridObject = NGUITools::AddChild(root, "Grid");
    const char* names[] = {"A", "B", "C", "D"};
    int i = 0;
    for (Vector2 s : sizes) w.push_back(AddWidget(gridObject, names[i++], {0, 0}, static_cast<int>(s.x), static_cast<int>(s.y)));
    grid = gridObject->AddComponent<Grid>();
  }
  float X(int i) const { return w[i]->transform()->localPosition().x; }
  float Y(int i) const { return w[i]->transform()->localPosition().y; }

  GameObject* gridObject = nullptr;
  Grid* grid = nullptr;
  std::vector<UIWidget*> w;
};

TEST_F(LayoutGrid, RowsRunFromTheLastChildAndSitByTheirAnchor) {
  Build({{100, 40}, {50, 40}, {100, 40}});
  // Min: the list is C, B, A.
  EXPECT_FLOAT_EQ(X(2), 50);
  EXPECT_FLOAT_EQ(X(1), 135);
  EXPECT_FLOAT_EQ(X(0), 220);
  EXPECT_FLOAT_EQ(grid->GetWidth(), 270);

  grid->anchor = Grid::Anchor::Center;
  grid->Reposition();
  EXPECT_FLOAT_EQ(X(2), -85);
  EXPECT_FLOAT_EQ(X(1), 0);
  EXPECT_FLOAT_EQ(X(0), 85);

  grid->anchor = Grid::Anchor::Max;
  grid->Reposition();
  EXPECT_FLOAT_EQ(X(2), -220);
  EXPECT_FLOAT_EQ(X(0), -50);

  // A child widget sticking 40 out of A widens the row but not A's own step: the centred row
  // moves left by half the overhang.
  AddWidget(w[0]->gameObject(), "Overhang", {60, 0}, 60, 20);
  grid->anchor = Grid::Anchor::Center;
  grid->Reposition();
  EXPECT_FLOAT_EQ(grid->GetWidth(), 310);
  EXPECT_FLOAT_EQ(X(2), -105);
  EXPECT_FLOAT_EQ(X(1), -20);
  EXPECT_FLOAT_EQ(X(0), 65);

  // Switched-off and inactive children are left out.
  w[1]->setEnabled(false);
  grid->Reposition();
  EXPECT_EQ(grid->widgets.size(), 2u);
  w[1]->setEnabled(true);
  w[1]->gameObject()->SetActive(false);
  grid->Reposition();
  EXPECT_EQ(grid->widgets.size(), 2u);
  EXPECT_EQ(grid->GetChildList().size(), 2u);
}

TEST_F(LayoutGrid, ColumnsStackUpwardsOrDownFromTheTop) {
  Build({{80, 40}, {80, 60}});
  w[0]->transform()->setLocalPosition({7, 0, 0});
  w[1]->transform()->setLocalPosition({-3, 0, 0});
  grid->type = Grid::Type::Vertical;
  grid->pivotIsTop = true;
  grid->Reposition();
  EXPECT_FLOAT_EQ(Y(0), 0);
  EXPECT_FLOAT_EQ(Y(1), -50);
  EXPECT_FLOAT_EQ(X(0), 7);  // each keeps its x
  EXPECT_FLOAT_EQ(X(1), -3);

  // Without pivotIsTop the first child ends on top.
  grid->pivotIsTop = false;
  grid->Reposition();
  EXPECT_FLOAT_EQ(Y(1), 30);
  EXPECT_FLOAT_EQ(Y(0), 90);
  EXPECT_FLOAT_EQ(X(0), 0);
  EXPECT_FLOAT_EQ(grid->GetHeight(), 110);
}

TEST_F(LayoutGrid, TheGlideRunsOnRealTimeAndTheDelayedLayoutWaitsOneFrame) {
  Build({{100, 40}, {50, 40}, {100, 40}});
  Frames(5);
  for (UIWidget* x : w) x->transform()->setLocalPosition({0, 0, 0});
  engine().setTimeScale(0);
  grid->RepositionSmooth(0.5f);
  EXPECT_FLOAT_EQ(X(0), 0);
  Frames(15);
  EXPECT_GT(X(0), 60);
  EXPECT_LT(X(0), 160);
  Frames(16);  // half a second of real time
  EXPECT_FLOAT_EQ(X(0), 220);
  EXPECT_FLOAT_EQ(X(2), 50);
  engine().setTimeScale(1);

  // A glide whose widget goes away just stops.
  for (UIWidget* x : w) x->transform()->setLocalPosition({0, 0, 0});
  grid->RepositionSmooth(0.5f);
  Destroy(w[0]->gameObject());
  Frames(40);
  EXPECT_FLOAT_EQ(X(2), 50);

  for (int i = 1; i < 3; ++i) w[i]->transform()->setLocalPosition({0, 0, 0});
  grid->StartCoroutine(grid->repoWithDelay());
  EXPECT_FLOAT_EQ(X(2), 0);
  Frames(1);
  EXPECT_FLOAT_EQ(X(2), 50);
}

}  // namespace
}  // namespace uikittest

/*
 * Builds the leaderboard tab and connects its parts to LeaderBoardRoot: the countdown, the button
 * that changes the result shown, the grid for the rows and the player's own line. No rows are made
 * here; the board gets a template whose builder is BuildRow, and the grid sets the spacing of rows
 * placed under it. The board is added after the toggle and the rows, then pointed at them.
 */
#include "scenes/templates/LeaderboardTab.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/canvas/Button.h"
#include "platform/ui/controls/UILocalize.h"
#include "platform/ui/scroll/UIGrid.h"
#include "scenes/templates/UiParts.h"
#include "shell/leaderboard/EventTime.h"
#include "shell/leaderboard/LeaderboradItem.h"

using namespace eng;

namespace scenes {

namespace {

const Color kText{0.95f, 0.95f, 0.95f, 1};
const Color kRowFill{1, 1, 1, 0.08f};
const Color kButton{0.2f, 0.45f, 0.85f, 1};
const Color kCrown{1.0f, 0.8f, 0.15f, 1};
constexpr float kWidth = 620, kRowHeight = 40;

void BuildRow(GameObject& row) {
  RectTransform* rt = UiRect(&row);
  // The grid places a row's pivot; at the top left, rows stack down from the parent's corner.
  rt->setAnchorMin({0, 1});
  rt->setAnchorMax({0, 1});
  rt->setPivot({0, 1});
  // Four less than the grid's cell height, which leaves a gap between rows.
  rt->setSizeDelta({kWidth, kRowHeight - 4});
  UiFill(&row, kRowFill, false);
  auto* item = row.AddComponent<LeaderboradItem>();
  item->_level = UiText(UiPlace(&row, "Rank", {8, 0}, {70, kRowHeight - 4}), "", 22, kText);
  GameObject* crown = UiPlace(&row, "Crown", {28, 6}, {26, 24});
  UiFill(crown, kCrown, false);
  // The crown lies over the rank column (x 28 to 54 within 8 to 78), so it stays off until a row
  // needs it.
  crown->SetActive(false);
  item->king = crown;
  item->_userName =
      UiText(UiPlace(&row, "Name", {90, 0}, {340, kRowHeight - 4}), "", 22, kText, TextAnchor::MiddleLeft);
  item->_score =
      UiText(UiPlace(&row, "Score", {440, 0}, {170, kRowHeight - 4}), "", 22, kText, TextAnchor::MiddleRight);
}

}  // namespace

LeaderBoardRoot* BuildLeaderboardTab(GameObject& parent) {
  GameObject* tab = UiCover(&parent, "LeaderboardTab");

  GameObject* countdown = UiPlace(tab, "EventTime", {10, 10}, {400, 40});
  UiText(countdown, "", 24, kText, TextAnchor::MiddleLeft);
  countdown->AddComponent<EventTime>();

  GameObject* toggle = UiPlace(tab, "LeaderboardToggle", {430, 10}, {200, 40});
  auto* button = toggle->AddComponent<Button>();
  button->targetGraphic = UiFill(toggle, kButton);
  GameObject* caption = UiCover(toggle, "Caption");
  UiText(caption, "", 22, kText);
  caption->AddComponent<UILocalize>()->key = "last result";

  GameObject* rows = UiPlace(tab, "LeaderboardRows", {10, 70}, {kWidth, kRowHeight * LeaderBoardRoot::kMaxRows});
  auto* grid = rows->AddComponent<UIGrid>();
  grid->arrangement = UIGrid::Arrangement::Vertical;
  grid->cellWidth = kWidth;
  grid->cellHeight = kRowHeight;

  // The rows start at 70, so 80 plus their full height leaves a gap of 10 and follows any change
  // to kMaxRows.
  GameObject* mine = UiPlace(tab, "MyLine", {10, 80 + kRowHeight * LeaderBoardRoot::kMaxRows}, {kWidth, kRowHeight});
  UiFill(mine, kButton, false);
  auto* board = tab->AddComponent<LeaderBoardRoot>();
  // The columns repeat the x positions and widths used in BuildRow, so that the player's line
  // stays aligned with the rows; change both together.
  board->myRank = UiPlace(mine, "MyRank", {8, 0}, {70, kRowHeight});
  board->myName = UiPlace(mine, "MyName", {90, 0}, {340, kRowHeight});
  board->myPoint = UiPlace(mine, "MyPoint", {440, 0}, {170, kRowHeight});
  UiText(board->myRank.get(), "", 22, kText);
  UiText(board->myName.get(), "", 22, kText, TextAnchor::MiddleLeft);
  UiText(board->myPoint.get(), "", 22, kText, TextAnchor::MiddleRight);

  board->leaderBoardRoot = rows;
  board->textBtn = toggle;
  // Made in place rather than registered by name with the engine: the board holds it, and BuildRow
  // fills each row made from it.
  board->leaderBoardItem = std::make_shared<const Prefab>(Prefab{"LeaderboardRow", BuildRow});
  // The button is older than the board, so its listener can be added only now. The Ref is tested
  // so that a click after the board is gone does nothing.
  Ref<LeaderBoardRoot> self(board);
  button->onClick.AddListener([self] {
    if (self) self->ChangeResult();
  });
  return board;
}

}  // namespace scenes

/*
 * Flips one static choice of board and keeps the button naming the board that the next press would
 * bring. With no board in the scene, the choice and the label still flip.
 */
#include "shell/leaderboard/ChangeLeaderboard.h"

#include "platform/text/Localization.h"
#include "platform/ui/controls/UILocalize.h"
#include "shell/leaderboard/LeaderBoardRoot.h"

using namespace eng;

void ChangeLeaderboard::OnEnable() { type = LeaderboardType::currentEvent; }

void ChangeLeaderboard::SetToggleTerm(const std::string& term) {
  GameObject* button = textBtn.get();
  if (!button) return;
  UILocalize* label = button->GetComponentInChildren<UILocalize>(true);
  if (!label) return;
  label->key = term;
  label->setValue(Localization::Instance().GetTranslation(term, true));
}

void ChangeLeaderboard::ChangeResult() {
  LeaderBoardRoot* board = FindObjectOfType<LeaderBoardRoot>();
  if (type == LeaderboardType::closedEvent) {
    if (board) board->GetLeaderboard(LeaderboardType::currentEvent);
    type = LeaderboardType::currentEvent;
    SetToggleTerm("last result");
  } else {
    // For the closed event GetLeaderboard sets neither `type` nor the label, so both are set here.
    if (board) board->GetLeaderboard(LeaderboardType::closedEvent);
    type = LeaderboardType::closedEvent;
    SetToggleTerm("current");
  }
}

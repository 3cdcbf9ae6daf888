/*
 * Fills one row's labels, skipping those not set, and resets its scale on start.
 */
#include "shell/leaderboard/LeaderboradItem.h"

using namespace eng;

void LeaderboradItem::Start() { transform()->setLocalScale(Vector3{1, 1, 1}); }

void LeaderboradItem::setData(const std::string& username, int score, int level) {
  if (_userName) _userName->setText(username);
  if (_level) _level->setText(std::to_string(level));
  if (_score) _score->setText(std::to_string(score));
  // Nothing undoes this swap, so a row is filled once; ShowBoard makes new rows.
  if (level == 1) {
    if (_level) _level->gameObject()->SetActive(false);
    if (king) king->SetActive(true);
  }
}

/*
 * Start fills a list of handlers and FixedUpdate runs them in the order they were added. With
 * bulletCounter at 1, one step logs "Fire", lowers the counter to 0 and shows "0"; later steps log
 * nothing and keep showing "0".
 */
#include "devtools/testscripts/delegateExample.h"

#include <string>

using namespace eng;

void delegateExample::Start() {
  FireEvent.emplace_back([this] { fire(); });
  FireEvent.emplace_back([this] { minBullet(); });
  FireEvent.emplace_back([this] { ShowBulletInUI(); });
}

void delegateExample::FixedUpdate() {
  bool anyKey = false;
  // Skips None and stops at the first held key.
  for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count) && !anyKey; ++k)
    anyKey = Input::GetKey(static_cast<KeyCode>(k));
  if (!anyKey || FireEvent.empty()) return;
  for (const FireEventHandler& handler : FireEvent) handler();
}

void delegateExample::fire() {
  if (bulletCounter > 0) Debug::Log("Fire");
}

void delegateExample::minBullet() {
  if (bulletCounter > 0) --bulletCounter;
}

void delegateExample::ShowBulletInUI() {
  if (bulletCount) bulletCount->setText(std::to_string(bulletCounter));
}

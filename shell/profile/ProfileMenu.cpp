/*
 * Copies the cached online statistics into the profile tab's texts. Start runs Init only when the
 * room controller exists and is in multiplayer; Init fills the texts and then has the level bar
 * set itself. Without a cache the number texts keep what they had, while the nickname and its
 * placeholder are still written.
 */
#include "shell/profile/ProfileMenu.h"

#include <cmath>

#include "online/room/ServerHandler.h"
#include "platform/text/PersianShaper.h"
#include "run/hud/showLevel.h"
#include "shell/UserDataInit.h"

using namespace eng;

namespace {

void Put(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.get()) t->setText(value);
}

// Whole kilometres and the metres beyond them, both truncated.
long long Kilometres(double km) { return static_cast<long long>(km); }
// A distance of 12.5 shows as 12 km and 500 m.
long long Metres(double km) { return static_cast<long long>((km - static_cast<double>(Kilometres(km))) * 1000); }

}  // namespace

void ProfileMenu::Start() {
  ServerHandler* room = ServerHandler::instance.get();
  if (room && room->multiplayer) Init();
}

void ProfileMenu::Init() {
  intializing(0);
  if (GameObject* slider = levelSlider.get())
    if (showLevel* level = slider->GetComponent<showLevel>()) level->SetLevel();
}

void ProfileMenu::intializing(int) {
  UserDataInit* cache = UserDataInit::instance.get();
  const std::string& nick = UserDataInit::playerNickName;
  Put(nickName, PersianShaper::ShapeMultiLine(nick, DigitMode::Keep));
  if (cache) {
    Put(mostDistanceKm, std::to_string(Kilometres(cache->mostDistOnline)));
    Put(mostDistanceM, std::to_string(Metres(cache->mostDistOnline)));
    Put(totalDistanceKm, std::to_string(Kilometres(cache->totalDistOnline)));
    Put(totalDistanceM, std::to_string(Metres(cache->totalDistOnline)));
    Put(playerLevel, std::to_string(cache->playerLevel));
    Put(totalScore, std::to_string(cache->onlineTotalScore));
    Put(highestScore, std::to_string(cache->onlineHighScore));
    Put(speedRecord, std::to_string(cache->speedRecord));
  }
  Put(changeNamePlaceholder, nick);
}

// Scores under 5000 return early, which also keeps the root's argument positive. From there 5000
// gives (25 + 75) / 50 = 2 and 10000 gives (75 + 75) / 50 = 3, with fractions cut off.
int ProfileMenu::getLevel(int score) {
  if (score < 5000) return 1;
  return static_cast<int>((std::sqrt(static_cast<float>(score - 4375)) + 75) / 50);
}

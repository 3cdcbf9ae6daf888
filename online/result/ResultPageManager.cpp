/*
 * Records a finished race once, fills the page's texts and then saves and posts the result.
 * OnEnable drives it: ScoreCalc sets scoreInt, Init merges the race into the UserDataInit cache
 * and copies the outcome into figures_, and SaveUserData takes that copy through the server clock
 * to the score post and the profile. The saving steps are static and work on the copied figures,
 * so they can finish after the page is destroyed. Showing the page again rebuilds the cards and
 * badge but skips the recording, which recorded_ guards.
 */
#include "online/result/ResultPageManager.h"

#include <climits>
#include <cmath>

#include "backend/kit/KelvraKit.h"
#include "backend/records/Score.h"
#include "backend/records/ServerDateTime.h"
#include "online/ArrangePlayers.h"
#include "online/result/Rank.h"
#include "online/room/ServerHandler.h"
#include "platform/engine/Route.h"
#include "run/ZEP_GameplayHandler.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/hud/GUIController.h"
#include "run/hud/showLevel.h"
#include "shell/AvatarClass.h"
#include "shell/UserDataInit.h"
#include "shell/leaderboard/LeaderBoardRoot.h"
#include "shell/profile/Profile.h"

using namespace eng;

namespace {

constexpr float kFreezeSeconds = 0.1f;

void SetText(Text* t, const std::string& s) {
  if (t) t->setText(s);
}

// Whole units and the thousandths of a distance in km.
int WholeKm(double km) { return std::isfinite(km) && km > 0 ? static_cast<int>(std::min(km, 1e9)) : 0; }
// Thousandths are cut off, not rounded: 12.5 km gives 500 beside WholeKm's 12.
int Metres(double km) {
  const int whole = WholeKm(km);
  return std::isfinite(km) && km > 0 ? static_cast<int>((km - whole) * 1000) : 0;
}

// Truncates and caps at INT_MAX, but returns a long long so that Score can add two capped parts
// without overflow.
long long Part(double v) {
  if (!std::isfinite(v) || v <= 0) return 0;
  return v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<long long>(v);
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------

void ResultPageManager::Awake() {
  // The page's own source sits on an object of another name, so it is not among these.
  for (const char* name : {"MatchMakingMusic", "Audio Sources", "ResultPageMusic"})
    if (GameObject* go = GameObject::Find(name)) go->SetActive(false);
  ServerHandler* room = ServerHandler::instance.get();
  // Counted before Init runs, so the tries it shows and saves include this race. Bot races are
  // counted only if the room also has multiplayer set.
  if (room && room->multiplayer && UserDataInit::instance) UserDataInit::instance->onlineRunningTries += 1;
  // A newer page replaces the older one instead of giving way to it.
  if (instance && instance.get() != this) Destroy(instance->gameObject());
  instance = this;
}

void ResultPageManager::OnDestroy() {
  // Only the registered page clears the reference; a replaced page destroyed later must not drop
  // its successor.
  if (instance.get() == this) instance.reset();
}

void ResultPageManager::OnDisable() {
  if (resultPageMusic) resultPageMusic->Stop();
}

void ResultPageManager::OnEnable() {
  ServerHandler* room = ServerHandler::instance.get();
  if (room) room->resultPage = true;
  if (ZEP_GameplayHandler* run = ZEP_GameplayHandler::Instance()) run->stopWave();
  // Shown again in the same scene (a second exit): the race is counted already.
  const bool record = !recorded_ && room && (room->botMode || room->multiplayer);
  if (record) {
    recorded_ = true;
    if (resultPageMusic) resultPageMusic->Play();
    // The order is fixed: Init reads the scoreInt that ScoreCalc sets, and SaveUserData sends the
    // figures_ that Init fills.
    ScoreCalc();
    Init();
    SaveUserData(figures_);
  }
  std::vector<gameOver> active, defeated;
  buildLists(active, defeated);
  removePlayers();
  players(active, std::move(defeated));
  // Comes after players(), because a bot race prints its result at once and that print includes
  // the card lines.
  setRankTitle();
  showLevelNow();
  StartCoroutine(freeze());
}

void ResultPageManager::showLevelNow() {
  if (auto* level = slider ? slider->GetComponent<showLevel>() : nullptr) level->SetLevel();
}

// The page freezes the game; its own wait runs on the real clock, which a frozen game keeps.
Coroutine ResultPageManager::freeze() {
  // Time runs during the short wait and stops only after the level display has been set a second
  // time.
  Time::setTimeScale(1);
  co_await WaitForSecondsRealtime{kFreezeSeconds};
  showLevelNow();
  Time::setTimeScale(0);
}

// ---- figures -------------------------------------------------------------------------------

int ResultPageManager::Score(double kilometres, float points) {
  const float tenfold = points * 10.0f;  // the points in single precision
  // Each part is truncated on its own before the sum: 12.345 km and 2.5 points give 1234 + 25 =
  // 1259. A sum past INT_MAX is held there.
  return static_cast<int>(std::min<long long>(Part(kilometres * 100.0) + Part(tenfold), INT_MAX));
}

std::string ResultPageManager::ScoreCalc() {
  const double km = GUIController::instance ? GUIController::instance->distanceDBL : 0.0;
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  scoreInt = Score(km, car ? car->totalCoins : 0.0f);
  return std::to_string(scoreInt);
}

int ResultPageManager::getLevel(int s) { return showLevel::getLevel(s); }

void ResultPageManager::Init() {
  const GUIController* hud = GUIController::instance.get();
  const double km = hud && std::isfinite(hud->distanceDBL) ? std::max(0.0, hud->distanceDBL) : 0.0;
  UserDataInit* cache = UserDataInit::instance.get();
  UserDataInit none;  // without the cache the page shows this race alone
  // The rest of the method writes through one reference; without a cache the writes land in the
  // local object and vanish with it.
  UserDataInit& c = cache ? *cache : none;
  if (scoreInt > c.onlineHighScore) c.onlineHighScore = scoreInt;
  if (km > c.mostDistOnline) c.mostDistOnline = km;
  // Read after the comparison above, so a new record already shows on this page.
  _mostDistance = c.mostDistOnline;
  SetText(mostDistanceKm.get(), std::to_string(WholeKm(_mostDistance)));
  SetText(mostDistanceM.get(), std::to_string(Metres(_mostDistance)));
  c.totalDistOnline += km;
  _totalDistance = c.totalDistOnline;
  SetText(totalDistanceKm.get(), std::to_string(WholeKm(_totalDistance)));
  SetText(totalDistanceM.get(), std::to_string(Metres(_totalDistance)));
  SetText(playerName1.get(), UserDataInit::playerNickName);
  SetText(playerName2.get(), UserDataInit::playerNickName);
  SetText(onlineHighScore.get(), std::to_string(c.onlineHighScore));
  // Added as long long, so a total near INT_MAX stays at the limit instead of wrapping to a
  // negative.
  c.onlineTotalScore = static_cast<int>(std::min<long long>(static_cast<long long>(c.onlineTotalScore) + scoreInt, INT_MAX));
  _onlineTotalScore = c.onlineTotalScore;
  SetText(onlineTotalScore.get(), std::to_string(_onlineTotalScore));
  profileImageString = c.avatarString;
  if (profileImage) {
    if (auto tex = AvatarTexture(profileImageString))
      profileImage->setSprite(Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()))));
  }
  const float best = ZEP_PlayerHandler::speedRecord;
  const int speed = std::isfinite(best) && best > 0 ? static_cast<int>(std::min(best, 1e6f)) : 0;
  SetText(runningTries.get(), std::to_string(c.onlineRunningTries));
  SetText(speedRecord.get(), std::to_string(speed));
  SetText(playerLevel.get(), std::to_string(c.playerLevel));
  if (playerLevelFill) playerLevelFill->setValue(static_cast<float>(c.playerLevel));
  SetText(distanceKm.get(), std::to_string(hud ? hud->integerDistanceKilometer : 0));
  SetText(distancM.get(), std::to_string(hud ? hud->floatDistanceKilometer : 0));
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  char points[32];
  // %g drops trailing zeros: 12 prints as "12" and 2.5 as "2.5".
  std::snprintf(points, sizeof points, "%g", car ? car->totalCoins : 0.0f);
  SetText(oranium.get(), points);
  SetText(score.get(), std::to_string(scoreInt));

  // Copied out here because saving goes on asynchronously and must not depend on the page or on
  // later changes to the cache.
  figures_.score = scoreInt;
  figures_.speedRecord = speed;
  figures_.onlineRunTries = c.onlineRunningTries;
  figures_.onlineHighScore = c.onlineHighScore;
  figures_.mostDistance = _mostDistance;
  figures_.totalDistance = _totalDistance;
  ++racesRecorded;
}

// ---- saving and posting --------------------------------------------------------------------

void ResultPageManager::SaveUserData(const RaceFigures& figures) {
  saveSettled = false;
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) {
    // Without the kit there is no clock to ask, so this takes the no-post path and still writes
    // the profile.
    SaveWithClock(figures, std::nullopt);
    return;
  }
  // The answer may come after the page is gone: it holds its own copy of the figures.
  kit->GetTimeByLocalServer(
      [figures](bool, const std::optional<ServerDateTime>& clock, const std::string&, int) {
        SaveWithClock(figures, clock);
      },
      true, true, false);
}

void ResultPageManager::SaveWithClock(const RaceFigures& figures, const std::optional<ServerDateTime>& clock) {
  if (clock && clock->CurrentDate) {
    // The event is worked out from the server's clock, so a wrong device clock does not change the
    // key the score goes under.
    const int n = static_cast<int>(LeaderBoardRoot::eventProperty(*clock, LeaderBoardRoot::eventInformation::currentEvent));
    const std::string key = LeaderBoardRoot::ScoreKey(n);
    Route::Event("result: score " + std::to_string(figures.score) + " posted under " + key);
    if (KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance())
      kit->PostScore(KelvraSDK::Score(key, std::to_string(figures.score)),
                     [](bool ok, const auto&, const std::string&, int) {
                       Route::Event(std::string("result: score post ") + (ok ? "answered" : "failed"));
                       saveSettled = true;
                     },
                     true, true, false);
    else
      saveSettled = true;
  } else {
    // No clock, no event to post under: the score is not posted, the statistics are kept.
    Route::Event("result: no server clock; the score is not posted");
    saveSettled = true;
  }
  // Runs on every branch without waiting for the post's answer; saveSettled follows the post, not
  // this write.
  WriteProfile(figures);
}

void ResultPageManager::WriteProfile(const RaceFigures& figures) {
  // Holds the figures by value because Profile::Build takes it as a callback that may run after
  // this function returns.
  auto write = [figures] {
    Profile& profile = Profile::Instance();
    if (!profile.Offline) profile.LoadOffline();
    if (!profile.Offline) return;
    OfflineProfile& p = *profile.Offline;
    p.SpeedRecord->LocalValue = figures.speedRecord;
    // The total is raised from the profile's own value, while the other fields are overwritten
    // with finished figures. Running this twice for one race would therefore add its score twice.
    const long long total = static_cast<long long>(p.OnlineTotalScore->LocalValue) + figures.score;
    p.OnlineTotalScore->LocalValue = static_cast<int>(std::min<long long>(total, INT_MAX));
    p.OnlineRunTries->LocalValue = figures.onlineRunTries;
    p.OnlineScore->LocalValue = figures.onlineHighScore;
    p.MostDistOnline->LocalValue = static_cast<float>(figures.mostDistance);
    p.TotalDistOnline->LocalValue = static_cast<float>(figures.totalDistance);
    // Has to follow the total's update, since the level is computed from the new total.
    p.PlayerLevel->LocalValue = getLevel(p.OnlineTotalScore->LocalValue);
    profile.UpdateAndSaveOffline();
  };
  Profile& profile = Profile::Instance();
  // A race entered without the menus (a profile never built) builds it first, so the total
  // rises from the account's own.
  if (!profile.Offline && KelvraSDK::KelvraKit::Instance()) {
    // The build's success flag is ignored: write() tries the offline profile itself and gives up
    // if there is still none.
    profile.Build([write](bool) { write(); });
    return;
  }
  write();
}

std::shared_ptr<Texture2D> ResultPageManager::AvatarTexture(const std::string& base64) {
  // Peers' texts go through the avatar decoder's limits; what it refuses is the default avatar.
  return AvatarClass::Base64ToTexture2D(base64);
}

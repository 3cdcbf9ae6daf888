/*
 * Runs a loop of clock request and countdown: the answer to AskClock lands in `callback`, which
 * starts either a delayed retry or showTime, and both of these end by asking the clock again.
 * `chain_` holds the routine now running, and `enableCount_` ties an answer to the enable that
 * asked for it. Together they keep a second countdown from writing to the same text.
 */
#include "shell/leaderboard/EventTime.h"

#include <algorithm>
#include <cmath>

#include "backend/kit/KelvraKit.h"
#include "platform/engine/Route.h"
#include "platform/text/Localization.h"
#include "shell/leaderboard/LeaderBoardRoot.h"
#include "shell/leaderboard/LeaderboardTabSeam.h"

using namespace eng;

namespace {

std::string T(const char* term) { return Localization::Instance().GetTranslation(term, true); }

bool LeaderboardTabOpen() {
  if (LeaderboardTabSeam::leaderboardTabOpen) return LeaderboardTabSeam::leaderboardTabOpen();
  return FindObjectOfType<LeaderBoardRoot>() != nullptr;
}

}  // namespace

void EventTime::Awake() { instance = this; }

void EventTime::OnEnable() {
  StopChain();
  // Raised on enable and on disable alike, so a request sent before either one no longer matches
  // when its answer comes.
  ++enableCount_;
  nextRetry_ = FirstRetrySeconds;
  txt = GetComponent<Text>();
  AskClock();
}

void EventTime::OnDisable() {
  StopChain();
  ++enableCount_;  // an answer still on its way belongs to no countdown now
}

void EventTime::StopChain() {
  if (chain_) StopCoroutine(chain_);
  chain_ = {};
}

void EventTime::AskClock() {
  KelvraSDK::KelvraKit* kit = KelvraSDK::KelvraKit::Instance();
  if (!kit) {
    Debug::Log("EventTime: no backend kit");
    return;
  }
  Ref<EventTime> self(this);
  const int enable = enableCount_;
  kit->GetTimeByLocalServer([self, enable](bool status, const std::optional<ServerDateTime>& response,
                                           const std::string& message, int code) {
    EventTime* me = self.get();
    if (!me || me->enableCount_ != enable) return;
    me->callback(status, response, message, code);
  });
}

void EventTime::callback(bool status, const std::optional<ServerDateTime>& response, const std::string& message,
                         int code) {
  if (!status || !response || !LeaderBoardRoot::ClockUsable(*response)) {
    Debug::Log("EventTime: the server clock failed (" + message + "); asking again in " +
               std::to_string(static_cast<int>(nextRetry_)) + " s");
    // The wait is taken before it is doubled: failures in a row wait 5, 10, 20, 40 and then 60 s
    // each time. One usable answer puts it back to 5.
    const float wait = nextRetry_;
    nextRetry_ = std::min(nextRetry_ * 2, MaxRetrySeconds);
    if (gameObject()->activeInHierarchy()) chain_ = StartCoroutine(RetryAfter(wait));
    return;
  }
  nextRetry_ = FirstRetrySeconds;
  const double seconds =
      LeaderBoardRoot::eventProperty(*response, LeaderBoardRoot::eventInformation::remainigTimeToEnd);
  // The kind is fixed for the whole countdown. Exactly 86400 s starts as 24 hours 0 minutes, while
  // 90000 s starts as 1 day 1 hour and keeps that form down to 0 days 0 hours.
  const timeType kind = seconds <= 86400 ? timeType::Hour_Minute : timeType::Day_Hour;
  if (gameObject()->activeInHierarchy()) chain_ = StartCoroutine(showTime(seconds, kind));
}

Coroutine EventTime::RetryAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  // This routine is about to end, so its handle goes first; cleared after AskClock, it could wipe
  // the handle of a routine started by the answer.
  chain_ = {};
  AskClock();
}

// Units are cut, not rounded: 100000 s as Day_Hour gives 1 day and 13600 / 3600 = 3 hours; 5000 s
// as Hour_Minute gives 1 hour and 1400 / 60 = 23 minutes.
std::string EventTime::StepText(double second, timeType kind) {
  const long long s = static_cast<long long>(second);
  if (kind == timeType::Day_Hour)
    return T("EndsIn") + std::to_string(s / 86400) + " " + T("Days") + " " + std::to_string((s % 86400) / 3600) +
           " " + T("Hours");
  // Chosen only with at most a day left, so the hours run from 24 down.
  return T("EndsIn") + std::to_string(s / 3600) + " " + T("Hours") + " " + std::to_string((s % 3600) / 60) + " " +
         T("Minutes");
}

void EventTime::SetText(const std::string& text) {
  if (Text* t = txt.get()) t->setText(text);
}

Coroutine EventTime::showTime(double second, timeType kind) {
  if (second > 0) Route::Event("countdown: " + StepText(second, kind));
  while (second > 0) {
    SetText(StepText(second, kind));
    co_await WaitForSeconds{1};
    second -= 1;
  }
  // The event is over: the next one's countdown comes with the clock's answer.
  chain_ = {};
  AskClock();
  if (LeaderboardTabOpen()) {
    if (LeaderBoardRoot* board = FindObjectOfType<LeaderBoardRoot>())
      board->GetLeaderboard(ChangeLeaderboard::type != ChangeLeaderboard::LeaderboardType::currentEvent
                                ? ChangeLeaderboard::LeaderboardType::closedEvent
                                : ChangeLeaderboard::LeaderboardType::currentEvent);
  }
}

// 93784 s shows as "1 : 2 : 3 : 4". The end is tested after the wait, so zero stays on screen for
// a second before the routine returns.
Coroutine EventTime::showTimeDHMS(double second) {
  while (true) {
    const long long s = static_cast<long long>(second);
    const long long inDay = s % 86400;
    SetText(std::to_string(s / 86400) + " : " + std::to_string(inDay / 3600) + " : " +
            std::to_string((inDay % 3600) / 60) + " : " + std::to_string(inDay % 60));
    co_await WaitForSeconds{1};
    if (second <= 0) co_return;
    second -= 1;
  }
}

/*
 * Turns time spans into worded text, converts between dates and Unix seconds, and fetches the
 * current time over HTTP. The three text methods word spans under an hour themselves and hand
 * longer ones to LongDiff. GetNistTimeSeconds blocks its caller until the time page answers, while
 * the GetCurrentTime methods start a coroutine on a host and report through an action. Both time
 * page readers share ParseTimePage, and both coroutines keep their transfer in a ClockRequest. The
 * server addresses must be set first: an empty one yields 0, with a false flag in the coroutines.
 */
#include "devtools/dates/DateTimeUtility.h"
#include "shell/start/InstanceManager.h"

#include <cmath>
#include <memory>
#include <regex>
#include <stdexcept>

#include "backend/data/JsonMapper.h"
#include "backend/records/ServerDateTime.h"
#include "backend/transport/Response.h"
#include "devtools/dates/PersianCalendar.h"
#include "devtools/texts/TranslateHelper.h"
#include "platform/engine/Debug.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpPump.h"

namespace devtools {

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMonth = 2592000;  // 30 days
// Exactly twelve of the 30-day months, so the month remainder and the year count in LongDiff
// always fit together.
constexpr std::int64_t kYear = 31104000;  // 360 days

std::string Piece(std::int64_t number, const std::string& unit) {
  // Spaces stand on both sides, so two joined pieces have two spaces between them.
  return " " + std::to_string(number) + " " + unit + " ";
}

// The pieces from one hour up, shared by all three texts.
std::string LongDiff(std::int64_t diff, bool extended, int* refresh) {
  // Each part is the remainder within the next larger unit: 93784 seconds give d 1, h 2 and m 3.
  // Only the largest unit and the one below it are shown, so an extended text for that span names
  // the day and the hours and drops the minutes.
  const std::int64_t m = (diff / kMinute) % 60;
  const std::int64_t h = (diff / kHour) % 24;
  const std::int64_t d = (diff / kDay) % 30;
  const std::int64_t mo = (diff / kMonth) % 12;
  const std::int64_t y = diff / kYear;
  std::string text;
  auto second = [&](std::int64_t n, const std::string& unit) {
    // A zero part is left out, so exactly two hours reads the same with or without extended.
    if (extended && n != 0) text += Piece(n, unit);
  };
  if (diff < kDay) {
    text = Piece(h, TranslateHelper::Hour());
    second(m, TranslateHelper::Minutes());
    // The pointer is null for the two texts that report no refresh rate.
    if (refresh) *refresh = 30;
  } else if (diff < kMonth) {
    text = Piece(d, TranslateHelper::Day());
    second(h, TranslateHelper::Hour());
    if (refresh) *refresh = 1800;
  } else if (diff < kYear) {
    text = Piece(mo, TranslateHelper::Month());
    second(d, TranslateHelper::Day());
    if (refresh) *refresh = 43200;
  } else {
    text = Piece(y, TranslateHelper::Year());
    second(mo, TranslateHelper::Month());
    if (refresh) *refresh = 518400;
  }
  return text;
}

const std::string& TimePagePath() {
  static const std::string path = "/actualtime.cgi";
  return path;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has no first character to cut from, and substr would throw on npos.
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

eng::HttpClient& RoutineClient() {
  // A client set from outside is used as it is. The coroutines only watch isDone and do not poll,
  // so the pump is ensured before the default client is handed out.
  if (DateTimeUtility::httpClient) return *DateTimeUtility::httpClient;
  eng::EnsureHttpPump();
  return eng::HttpClient::Default();
}

}  // namespace

int DateTimeUtility::AppClockNow() {
  // The reader, when set, takes precedence over the InstanceManager clock; with neither, the time
  // is 0.
  if (appClockReader) return appClockReader();
  const InstanceManager* clock = InstanceManager::Instance();
  return clock ? clock->now : 0;
}

DateTime DateTimeUtility::UnixTimeStampToDateTime(double unixTimeStamp, bool) {
  // Rounding matters because the product can fall just short: 1.005 * 1000 is 1004.9999999999999
  // in a double, which a plain cast would cut to 1004. The unnamed flag has no effect.
  return DateTime(std::chrono::milliseconds(std::llround(unixTimeStamp * 1000.0)));
}

double DateTimeUtility::DateTimeToUnixTimeStamp(DateTime dateTime) {
  // Relies on DateTime counting in milliseconds; the fraction of a second is kept.
  return static_cast<double>(dateTime.time_since_epoch().count()) / 1000.0;
}

double DateTimeUtility::PersianDateToUnixTimeStamp(int year, int month, int day) {
  // Whole days carry no time of day and no zone shift, so the result is the start of the day in
  // UTC, provided ToDays counts from 1 January 1970.
  return static_cast<double>(PersianCalendar::ToDays(year, month, day)) * 86400.0;
}

std::string DateTimeUtility::GetPersianDay(int d) {
  switch (d) {
    case 0: return TranslateHelper::Sunday();
    case 1: return TranslateHelper::Monday();
    case 2: return TranslateHelper::Tuesday();
    case 3: return TranslateHelper::Wednesday();
    case 4: return TranslateHelper::Thursday();
    case 5: return TranslateHelper::Friday();
    case 6: return TranslateHelper::Saturday();
    // Days run from 0 for Sunday to 6 for Saturday; other values throw.
    default: throw std::invalid_argument("illegal day of week");
  }
}

std::string DateTimeUtility::BeautifulDiff(std::int64_t diff, int& RefreshRate, bool extended) {
  if (diff < kMinute) {
    RefreshRate = 1;
    return Piece(diff % 60, TranslateHelper::Seconds());
  }
  if (diff < kHour) {
    RefreshRate = 1;
    std::string text = Piece((diff / kMinute) % 60, TranslateHelper::Minutes());
    // With extended, 125 gives 2 minutes and 5 seconds; 120 gives the minutes alone.
    if (extended && diff % 60 != 0) text += Piece(diff % 60, TranslateHelper::Seconds());
    return text;
  }
  return LongDiff(diff, extended, &RefreshRate);
}

std::string DateTimeUtility::BeautifulDiffWithSins(std::int32_t diff, bool extended) {
  // Below an hour both parts are shown whatever extended says, and seconds are not padded: 125
  // gives 2': 5".
  if (diff < kHour) {
    const int minutes = diff >= kMinute ? (diff / 60) % 60 : 0;
    return " " + std::to_string(minutes) + "': " + std::to_string(diff % 60) + "\" ";
  }
  return LongDiff(diff, extended, nullptr);
}

std::string DateTimeUtility::BeautifulDiffWithoutSins(std::int32_t diff, bool extended) {
  if (diff < kHour) {
    // The same split as in BeautifulDiffWithSins, with a colon instead of the marks: 125 gives 2 :
    // 5.
    const int minutes = diff >= kMinute ? (diff / 60) % 60 : 0;
    return " " + std::to_string(minutes) + " : " + std::to_string(diff % 60) + " ";
  }
  return LongDiff(diff, extended, nullptr);
}

bool DateTimeUtility::IsToday(std::int32_t date) {
  using namespace std::chrono;
  // Both times are cut to UTC days, so the day changes at midnight UTC, not local midnight: 86399
  // and 86400 fall on different days.
  const auto a = year_month_day(floor<days>(UnixTimeStampToDateTime(AppClockNow())));
  const auto b = year_month_day(floor<days>(UnixTimeStampToDateTime(date)));
  // Same year and same day of the year is the same calendar day.
  return a == b;
}

bool DateTimeUtility::ParseTimePage(const std::string& page, std::string* attribute, std::int64_t* micros) {
  // The word boundary stops a match inside a longer word such as "uptime". Only the first match on
  // the page is read.
  static const std::regex timeAttribute(R"(\btime="([^"]*)\")");
  std::smatch match;
  if (!std::regex_search(page, match, timeAttribute)) return false;
  const std::string value = match[1].str();
  // Filled before the number is parsed, so the caller may get the text even when the result is
  // false; micros is written only on success.
  if (attribute) *attribute = value;
  std::size_t used = 0;
  std::int64_t parsed = 0;
  try {
    // Throws both for text without a leading number and for one too large for 64 bits; either way
    // the page counts as unreadable.
    parsed = std::stoll(value, &used);
  } catch (const std::exception&) {
    return false;
  }
  // The parser stops at the first character that is no digit: "12ab" uses 2 of 4 characters and is
  // refused.
  if (used != value.size()) return false;
  if (micros) *micros = parsed;
  return true;
}

std::int32_t DateTimeUtility::GetNistTimeSeconds() {
  if (timeServiceAddress.empty()) return 0;
  // A client of its own, so waiting here advances no other transfer's callbacks.
  eng::HttpClient client;
  auto request = eng::HttpRequest::Get(timeServiceAddress + TimePagePath() + "?lzbc=siqm9b");
  request->SetRequestHeader("Accept", "text/html, application/xhtml+xml, */*");
  request->SetRequestHeader("User-Agent", "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)");
  request->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  request->SetRequestHeader("Cache-Control", "no-store, no-cache");
  request->SetTimeout(blockingReadLimitSeconds);
  client.Send(request);
  // A second limit beside the request's own timeout, so the loop ends even if the request never
  // reports itself done.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(blockingReadLimitSeconds);
  while (!request->isDone()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      request->Abort();
      return 0;
    }
    // No pump is set up for this private client, so the loop itself has to move the transfer
    // along.
    client.PollWait(20);
  }
  if (request->status() != 200) return 0;
  std::int64_t micros = 0;
  if (!ParseTimePage(request->text(), nullptr, &micros)) return 0;
  // The page gives microseconds: 1700000000000000 becomes 1700000000.
  return static_cast<std::int32_t>(micros / 1000000);
}

namespace {

// A clock request on its way. Dropped with the routine when the host goes: the transfer
// stops with it.
struct ClockRequest {
  std::shared_ptr<eng::HttpRequest> request;
  // Also runs after a normal finish, on a request that is already done. The pointer must not be
  // null.
  ~ClockRequest() { request->Abort(); }
};

ClockRequest SendClockRequest(const std::string& url) {
  auto request = eng::HttpRequest::Get(url);
  request->SetTimeout(DateTimeUtility::blockingReadLimitSeconds);
  RoutineClient().Send(request);
  // Built directly in the caller's variable. A copy would share the request and abort the transfer
  // as soon as it was destroyed.
  return ClockRequest{std::move(request)};
}

}  // namespace

void DateTimeUtility::GetCurrentTime(ClockAction action, eng::MonoBehaviour& host) {
  // The action is moved into the coroutine, which outlives this call.
  host.StartCoroutine(GetTime(std::move(action)));
}

eng::Coroutine DateTimeUtility::GetTime(ClockAction action) {
  if (timeServiceAddress.empty()) {
    if (action) action(0, false);
    co_return;
  }
  // Held in the coroutine's frame across the wait, which keeps the raw pointer below valid. The
  // path starts with a slash, so the address should not end with one.
  const ClockRequest release = SendClockRequest(timeServiceAddress + TimePagePath());
  const auto& request = release.request;
  co_await eng::WaitUntil{[raw = request.get()] { return raw->isDone(); }};
  if (request->hasError()) {
    if (action) action(0, false);
    eng::Debug::Log(request->error());
    co_return;
  }
  const std::string page = request->text();
  std::string attribute;
  std::int64_t micros = 0;
  // An unreadable page throws and the action is not called, unlike a failed transfer, which
  // reports false.
  if (!ParseTimePage(page, &attribute, &micros))
    throw std::runtime_error("the time page has no readable time attribute");
  const std::int64_t seconds = micros / 1000000;
  eng::Debug::Log(attribute + "\t" + std::to_string(micros) + "\t" + std::to_string(seconds));
  if (action) action(static_cast<int>(seconds), true);
  eng::Debug::Log(page);
}

void DateTimeUtility::GetCurrentTimeByLocalServer(ClockAction action, eng::MonoBehaviour& host) {
  host.StartCoroutine(GetTimeByLocalServer(std::move(action)));
}

eng::Coroutine DateTimeUtility::GetTimeByLocalServer(ClockAction action) {
  if (siblingCoreServerAddress.empty()) {
    if (action) action(0, false);
    co_return;
  }
  // The path has no leading slash, so this address must end with one.
  const ClockRequest release = SendClockRequest(siblingCoreServerAddress + "api/infrastructure/currentdate");
  const auto& request = release.request;
  co_await eng::WaitUntil{[raw = request.get()] { return raw->isDone(); }};
  // Only a failed transfer counts: the envelope carries its own status.
  if (request->hasError() && request->status() == 0) {
    eng::Debug::Log(request->error());
    if (action) action(0, false);
    co_return;
  }
  const std::string body = Trim(request->text());
  eng::Debug::Log(body);
  std::string problem;
  auto envelope = KelvraSDK::JsonMapper::ReadText<KelvraSDK::Response<ServerDateTime>>(body, &problem);
  if (!envelope) throw std::runtime_error("the clock reply is not an envelope: " + problem);
  // Both the data and its date are optional, so each is checked before the timestamp is read.
  if (!envelope->data || !envelope->data->CurrentDate)
    throw std::runtime_error("the clock reply carries no date");
  if (action) action(static_cast<int>(envelope->data->CurrentDate->UnixTimestamp), true);
}

}  // namespace devtools

// Scores, leaderboards of the 30-day events, and push tokens.
//
// A board holds, per account, the sum of the points the account posted during the event:
// every finished race posts its own score, and the event is a contest over its whole 30 days.
// A post is counted once per trace id, so the client's retries never count a race twice.
#include <algorithm>
#include <limits>

#include "servers/backend/BackendServer.h"
#include "servers/backend/LeaderboardEvents.h"
#include "servers/backend/OperationHelpers.h"

namespace srv {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxPageSize = 100;
constexpr std::int64_t kMaxPageIndex = 1'000'000;
constexpr std::size_t kMaxFcmIdBytes = 4096;

// The client reads ranks and points as 32-bit numbers; a total past that shows as the maximum.
std::int64_t ClampToInt32(std::int64_t value) { return std::min(value, kInt32Max); }

// A whole JSON number that fits 64 bits.
std::optional<std::int64_t> Int64Member(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned() &&
      it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::nullopt;
  return it->get<std::int64_t>();
}

std::optional<std::int64_t> PageQuery(const OperationCall& call, const char* key,
                                      std::int64_t fallback, std::int64_t min, std::int64_t max) {
  const auto* text = call.Query(key);
  if (!text || text->empty()) return fallback;
  return ops::ParseInteger(*text, min, max);
}

}  // namespace

Reply BackendServer::PostPoint(const OperationCall& call) {
  if (!call.body.is_object()) return ops::NotAnObject();
  auto point = call.body.find("Point");
  if (point == call.body.end() || !point->is_string())
    return Reply::Fail(400, "Point must be the score as decimal text");
  auto points = ops::ParseInteger(point->get<std::string>(), 0, kInt32Max);
  if (!points)
    return Reply::Fail(400, "Point must be a whole number from 0 to " + std::to_string(kInt32Max));
  auto key = call.body.find("ParameterKey");
  if (key == call.body.end() || !key->is_string())
    return Reply::Fail(400, "ParameterKey must be a text");
  auto board = BoardOfScoreKey(key->get<std::string>());
  if (!board) return Reply::Fail(400, "Unknown ParameterKey: " + key->get<std::string>());
  auto traceId = Int64Member(call.body, "TraceId");
  if (!traceId) return Reply::Fail(400, "TraceId must be a whole number");
  auto timestamp = Int64Member(call.body, "Timestamp");
  if (!timestamp) return Reply::Fail(400, "Timestamp must be a whole number");

  // The server's clock, not the client's stamp, decides the event.
  const std::int64_t event = EventOfBoard(*board, Now());
  auto posted = database_->PostPoints(call.caller->id, event, *traceId, *points, *timestamp);
  if (!posted) return ops::DatabaseFailed();
  Json data = Json::object();
  data["MyRank"] = ClampToInt32(posted->standing.rank);
  data["MyPoint"] = ClampToInt32(posted->standing.points);
  Reply reply = Reply::Ok(std::move(data));
  if (!posted->counted) reply.message = "Already counted";
  return reply;
}

Reply BackendServer::GetBoardBySyncKey(const OperationCall& call) {
  const auto* syncKey = call.Query("SyncKey");
  if (!syncKey) return Reply::Fail(400, "SyncKey is required");
  auto board = BoardOfSyncKey(*syncKey);
  if (!board) return Reply::Fail(400, "Unknown SyncKey: " + *syncKey);
  auto pageIndex = PageQuery(call, "pageindex", 0, 0, kMaxPageIndex);
  if (!pageIndex)
    return Reply::Fail(400, "pageindex must be a whole number from 0 to " +
                                std::to_string(kMaxPageIndex));
  auto pageSize = PageQuery(call, "pagesize", 10, 1, kMaxPageSize);
  if (!pageSize)
    return Reply::Fail(400, "pagesize must be a whole number from 1 to " +
                                std::to_string(kMaxPageSize));

  const std::int64_t event = EventOfBoard(*board, Now());
  auto page = database_->ReadBoard(call.caller->id, event, *pageIndex * *pageSize, *pageSize);
  if (!page) return ops::DatabaseFailed();

  Json rows = Json::array();
  for (const auto& row : page->rows) {
    Json item = Json::object();
    item["Rank"] = ClampToInt32(row.rank);
    item["UserId"] = std::to_string(row.accountId);
    item["Point"] = ClampToInt32(row.points);
    item["Nickname"] = row.nickname;
    item["Avatar"] = row.avatar;
    item["LeaderBoardId"] = event;  // one board per event
    item["Project"] = "";           // a single product: no sibling boards are merged in
    rows.push_back(std::move(item));
  }
  Json data = Json::object();
  data["MyRank"] = ClampToInt32(page->mine.rank);
  data["MyPoint"] = ClampToInt32(page->mine.points);
  data["LeaderBoardPoints"] = std::move(rows);
  Reply reply = Reply::Ok(std::move(data));
  reply.totalpage = static_cast<int>(
      std::min<std::int64_t>((page->entries + *pageSize - 1) / *pageSize, kInt32Max));
  return reply;
}

Reply BackendServer::UpdateFcmId(const OperationCall& call) {
  if (!call.body.is_object()) return ops::NotAnObject();
  auto fcmId = call.body.find("FcmId");
  if (fcmId == call.body.end() || !fcmId->is_string() || fcmId->get<std::string>().empty())
    return Reply::Fail(400, "FcmId must be a non-empty text");
  if (fcmId->get<std::string>().size() > kMaxFcmIdBytes)
    return Reply::Fail(400, "FcmId is longer than " + std::to_string(kMaxFcmIdBytes) + " bytes");
  // Kept in clear: it is the address push messages are sent to. Never logged.
  if (!database_->SetPushToken(call.caller->id, fcmId->get<std::string>()))
    return ops::DatabaseFailed();
  return Reply::Ok("FcmId updated");
}

}  // namespace srv

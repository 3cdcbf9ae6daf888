#pragma once
// The backend's data in SQLite (WAL mode for a file database): accounts and their access
// tokens, game-services identities, named player parameters, leaderboard points per event,
// push tokens and cloud records. Access tokens are kept only as SHA-256 digests: a stolen
// database file gives nobody a working token; they expire a set time after their sign-in and
// a log-out deletes them. Every value reaches SQL as a bound parameter.
//
// Safe to call from the server's connection threads. A file database commits with a full
// sync, so whatever an operation reports done survives a crash of the machine; score posts
// that arrive together share one commit (and one sync), and each is answered only after it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "servers/backend/PlayerParameters.h"

struct sqlite3;

namespace srv {

namespace sql {
class StatementCache;
}

inline constexpr std::chrono::seconds kDefaultAccessTokenLifetime{30LL * 24 * 3600};

struct Account {
  std::int64_t id = 0;
  std::string nickname;
  std::string username;
};

struct SignIn {
  Account account;
  std::string secretKey;  // a new access token, in clear only in this reply
  bool created = false;   // the account did not exist before
};

// One update of a parameter batch. eventId -1: no event.
struct ParameterUpdate {
  const ParameterInfo* parameter = nullptr;
  ParameterOperation operation = ParameterOperation::Replace;
  std::int64_t eventId = -1;
  std::optional<ParameterValue> value;  // none: null was sent
};

// A parameter's value as stored after a read or an update.
struct ParameterState {
  const ParameterInfo* parameter = nullptr;
  std::optional<ParameterValue> value;  // none: never written
  bool applied = true;                  // false: the update had nothing to apply
};

struct ParameterBatch {
  std::vector<ParameterState> items;  // one per update, in order
  std::string refusal;                // not empty: nothing was written, and this says why
};

// rank 0: the account has no points on the board.
struct BoardStanding {
  std::int64_t rank = 0;
  std::int64_t points = 0;
};

struct BoardRow {
  std::int64_t rank = 0;
  std::int64_t accountId = 0;
  std::int64_t points = 0;
  std::string nickname;
  std::string avatar;
};

struct BoardPage {
  BoardStanding mine;
  std::int64_t entries = 0;  // accounts on the board
  std::vector<BoardRow> rows;
};

struct PostedPoints {
  BoardStanding standing;
  bool counted = true;  // false: this trace id was posted before and counted then
};

// For loading a board in bulk (benchmarks, imports).
struct BoardSeed {
  std::string guestDeviceId;
  std::string nickname;
  std::int64_t points = 0;
};

class BackendDatabase {
 public:
  // path: a file, or ":memory:". clock: Unix seconds (the system clock when empty); it stamps
  // sign-ins and decides when their tokens expire. Throws std::runtime_error when the file
  // cannot be opened or set up.
  explicit BackendDatabase(const std::string& path, std::function<std::int64_t()> clock = {},
                           std::chrono::seconds tokenLifetime = kDefaultAccessTokenLifetime);
  ~BackendDatabase();
  BackendDatabase(const BackendDatabase&) = delete;
  BackendDatabase& operator=(const BackendDatabase&) = delete;

  // Every operation below gives no value (or false) when the database fails.

  // The account of this guest device, made on first sign-in, with a fresh access token.
  std::optional<SignIn> GuestSignIn(std::string_view guestDeviceId, std::string_view nickname,
                                    std::string_view phone);
  // The account of this game-services identity (its verified subject), made on first sign-in
  // with the nickname and e-mail given, with a fresh access token.
  std::optional<SignIn> GameServicesSignIn(std::string_view subject, std::string_view email,
                                           std::string_view nickname);
  // The account that owns this access token, while the token is neither expired nor revoked.
  // A token checked once is remembered for a few seconds, so a burst of calls hashes and
  // looks it up once.
  std::optional<Account> FindByToken(std::string_view secretKey);
  // Deletes the token: every later call with it is refused at once.
  bool RevokeToken(std::string_view secretKey);
  std::optional<Account> UpdateNickname(std::int64_t accountId, std::string_view nickname);

  // The stored values of these parameters, in order; eventId -1 for none.
  std::optional<std::vector<ParameterState>> ReadParameters(
      std::int64_t accountId, std::int64_t eventId,
      const std::vector<const ParameterInfo*>& parameters);
  // Applies the updates in order, all or none. A null Replace leaves the value as it is.
  std::optional<ParameterBatch> WriteParameters(std::int64_t accountId,
                                                const std::vector<ParameterUpdate>& updates);

  // Adds points to the account's total on the board of the event, once per trace id.
  std::optional<PostedPoints> PostPoints(std::int64_t accountId, std::int64_t event,
                                         std::int64_t traceId, std::int64_t points,
                                         std::int64_t clientTimestamp);
  // Rows offset..offset+limit-1 of the event's board, best first, and the account's own line.
  // Accounts with equal points share a rank (1, 2, 2, 4); among them the first to reach the
  // total is listed first. A deep page costs about what the first page does: the row at the
  // offset is found through the per-prefix counts, and the page is read from there on.
  std::optional<BoardPage> ReadBoard(std::int64_t accountId, std::int64_t event,
                                     std::int64_t offset, std::int64_t limit);
  // One transaction: a guest account per seed with its points on the event's board. Returns
  // the new accounts' ids in seed order.
  std::optional<std::vector<std::int64_t>> SeedBoard(std::int64_t event,
                                                     const std::vector<BoardSeed>& seeds);

  bool SetPushToken(std::int64_t accountId, std::string_view fcmId);
  // out: the stored token, none when the account never sent one.
  bool ReadPushToken(std::int64_t accountId, std::optional<std::string>& out);
  bool SetCloudRecord(std::int64_t accountId, std::string_view data);
  bool ReadCloudRecord(std::int64_t accountId, std::optional<std::string>& out);

  // "wal" for a file database (what PRAGMA journal_mode reports).
  std::string journalMode();

 private:
  std::optional<std::string> IssueToken(std::int64_t accountId);
  std::optional<Account> LoadAccount(std::int64_t accountId);
  std::optional<std::int64_t> NewAccount(std::string_view usernamePrefix,
                                         std::string_view nickname);
  std::optional<std::optional<ParameterValue>> LoadParameter(std::int64_t accountId,
                                                             std::int64_t eventId,
                                                             const ParameterInfo& parameter);
  std::optional<BoardStanding> Standing(std::int64_t accountId, std::int64_t event);
  // outer none: the database failed; inner none: the account has no points on the board.
  std::optional<std::optional<std::int64_t>> PointsOf(std::int64_t accountId, std::int64_t event);
  // Accounts on the event's board with more points than this.
  std::optional<std::int64_t> CountAbove(std::int64_t event, std::int64_t points);
  // Moves one account's total in the per-prefix counts (none: not on the board).
  bool AdjustCounts(std::int64_t event, std::optional<std::int64_t> before,
                    std::optional<std::int64_t> after);

  struct PendingPost;
  // Applies one post inside the open transaction.
  std::optional<PostedPoints> ApplyPost(const PendingPost& post);
  void CommitGroup(const std::vector<PendingPost*>& group);
  std::int64_t Now() const;

  struct CachedToken {
    Account account;
    std::int64_t expiresAt = 0;                        // Unix seconds, by the clock
    std::chrono::steady_clock::time_point checkedAt;  // when the database last said yes
  };

  std::function<std::int64_t()> clock_;
  std::chrono::seconds tokenLifetime_;

  std::mutex mutex_;  // the connection, its statements and the token cache
  sqlite3* db_ = nullptr;
  std::unique_ptr<sql::StatementCache> statements_;
  std::unordered_map<std::string, CachedToken> tokens_;  // by the token itself, in memory only

  void StartCheckpointer(const std::string& path);
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool closing_ = false;

  std::mutex postMutex_;
  std::condition_variable postsDone_;
  std::vector<PendingPost*> postQueue_;
  bool committing_ = false;
};

// Hex SHA-256 of a text.
std::string Sha256Hex(std::string_view text);
// 32 random bytes from the system's cryptographic generator, as 64 hex digits.
std::string NewSecretToken();

}  // namespace srv

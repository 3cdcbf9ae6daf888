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
// A rank or a deep board page costs about what the first page does: the row at an offset is
// found through per-prefix counts of the totals, and the page is read from there on.
//
// One process per file: the connection's mutex, not the file, keeps operations apart.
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

#include "servers/backend/BackendStorage.h"

struct sqlite3;

namespace srv {

namespace sql {
class StatementCache;
}

class BackendDatabase final : public BackendStorage {
 public:
  // path: a file, or ":memory:". clock: Unix seconds (the system clock when empty); it stamps
  // sign-ins and decides when their tokens expire. Throws std::runtime_error when the file
  // cannot be opened or set up.
  explicit BackendDatabase(const std::string& path, std::function<std::int64_t()> clock = {},
                           std::chrono::seconds tokenLifetime = kDefaultAccessTokenLifetime);
  ~BackendDatabase();
  BackendDatabase(const BackendDatabase&) = delete;
  BackendDatabase& operator=(const BackendDatabase&) = delete;

  // BackendStorage (see there).
  std::optional<SignIn> GuestSignIn(std::string_view guestDeviceId, std::string_view nickname,
                                    std::string_view phone) override;
  std::optional<SignIn> GameServicesSignIn(std::string_view subject, std::string_view email,
                                           std::string_view nickname) override;
  std::optional<Account> FindByToken(std::string_view secretKey) override;
  bool RevokeToken(std::string_view secretKey) override;
  std::optional<Account> UpdateNickname(std::int64_t accountId, std::string_view nickname) override;

  std::optional<std::vector<ParameterState>> ReadParameters(
      std::int64_t accountId, std::int64_t eventId,
      const std::vector<const ParameterInfo*>& parameters) override;
  std::optional<ParameterBatch> WriteParameters(std::int64_t accountId,
                                                const std::vector<ParameterUpdate>& updates) override;

  std::optional<PostedPoints> PostPoints(std::int64_t accountId, std::int64_t event,
                                         std::int64_t traceId, std::int64_t points,
                                         std::int64_t clientTimestamp) override;
  std::optional<BoardPage> ReadBoard(std::int64_t accountId, std::int64_t event,
                                     std::int64_t offset, std::int64_t limit) override;
  std::optional<std::vector<std::int64_t>> SeedBoard(std::int64_t event,
                                                     const std::vector<BoardSeed>& seeds) override;

  bool SetPushToken(std::int64_t accountId, std::string_view fcmId) override;
  bool ReadPushToken(std::int64_t accountId, std::optional<std::string>& out) override;
  bool SetCloudRecord(std::int64_t accountId, std::string_view data) override;
  bool ReadCloudRecord(std::int64_t accountId, std::optional<std::string>& out) override;
  bool RecordReferral(std::string_view appKey, std::string_view body) override;
  std::optional<std::vector<ReferralRecord>> ReadReferrals() override;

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
  // One transaction over the group. Without savepoints it stops at the first post that fails
  // and returns false (nothing kept); with them each post stands or falls alone.
  bool ApplyGroup(const std::vector<PendingPost*>& group, bool savepoints);
  std::int64_t Now() const;

  struct CachedToken {
    Account account;
    std::int64_t expiresAt = 0;                        // Unix seconds, by the clock
    std::chrono::steady_clock::time_point checkedAt;  // when the database last said yes
  };

  std::function<std::int64_t()> clock_;
  std::chrono::seconds tokenLifetime_;

  // Looked up by a token's text without copying it.
  struct TokenHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  std::mutex mutex_;  // the connection and its statements; taken before tokenMutex_
  sqlite3* db_ = nullptr;
  std::unique_ptr<sql::StatementCache> statements_;
  std::mutex tokenMutex_;  // the token cache
  std::unordered_map<std::string, CachedToken, TokenHash, std::equal_to<>> tokens_;  // by the token itself, in memory only

  void StartCheckpointer(const std::string& path);
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool closing_ = false;

  std::mutex postMutex_;
  std::condition_variable postsDone_;
  std::condition_variable postArrived_;  // wakes a commit gathering its group
  std::vector<PendingPost*> postQueue_;
  bool committing_ = false;
  bool gathering_ = false;
  std::size_t lastGroupSize_ = 1;  // posts the last commit carried
};

}  // namespace srv

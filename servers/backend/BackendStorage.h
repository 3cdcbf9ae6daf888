#pragma once
// Where the backend keeps its accounts, access tokens, parameters, scores and boards. Two
// storages give the same answers: BackendDatabase (SQLite, embedded, one process) and
// PostgresStorage (a PostgreSQL server that several backend processes share).
//
// Every operation is safe to call from the server's connection threads, and every operation
// gives no value (or false) when the database fails.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/backend/PlayerParameters.h"

namespace srv {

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

// One install-attribution record as the referral service received it.
struct ReferralRecord {
  std::string appKey;  // the path's key; "test" for the test path
  std::string body;    // the JSON text as sent
  std::int64_t receivedAt = 0;
};

// For loading a board in bulk (benchmarks, imports).
struct BoardSeed {
  std::string guestDeviceId;
  std::string nickname;
  std::int64_t points = 0;
};

class BackendStorage {
 public:
  virtual ~BackendStorage() = default;

  // The account of this guest device, made on first sign-in, with a fresh access token.
  virtual std::optional<SignIn> GuestSignIn(std::string_view guestDeviceId,
                                            std::string_view nickname,
                                            std::string_view phone) = 0;
  // The account of this game-services identity (its verified subject), made on first sign-in
  // with the nickname and e-mail given, with a fresh access token.
  virtual std::optional<SignIn> GameServicesSignIn(std::string_view subject,
                                                   std::string_view email,
                                                   std::string_view nickname) = 0;
  // The account that owns this access token, while the token is neither expired nor revoked.
  // A token checked once is remembered for a few seconds, so a burst of calls hashes and
  // looks it up once. (A revoke on another process is seen when that time is up.)
  virtual std::optional<Account> FindByToken(std::string_view secretKey) = 0;
  // Deletes the token: every later call with it is refused at once.
  virtual bool RevokeToken(std::string_view secretKey) = 0;
  virtual std::optional<Account> UpdateNickname(std::int64_t accountId,
                                                std::string_view nickname) = 0;

  // The stored values of these parameters, in order; eventId -1 for none.
  virtual std::optional<std::vector<ParameterState>> ReadParameters(
      std::int64_t accountId, std::int64_t eventId,
      const std::vector<const ParameterInfo*>& parameters) = 0;
  // Applies the updates in order, all or none. A null Replace leaves the value as it is.
  virtual std::optional<ParameterBatch> WriteParameters(
      std::int64_t accountId, const std::vector<ParameterUpdate>& updates) = 0;

  // Adds points to the account's total on the board of the event, once per trace id.
  virtual std::optional<PostedPoints> PostPoints(std::int64_t accountId, std::int64_t event,
                                                 std::int64_t traceId, std::int64_t points,
                                                 std::int64_t clientTimestamp) = 0;
  // Rows offset..offset+limit-1 of the event's board, best first, and the account's own line.
  // Accounts with equal points share a rank (1, 2, 2, 4); among them the first to reach the
  // total is listed first.
  virtual std::optional<BoardPage> ReadBoard(std::int64_t accountId, std::int64_t event,
                                             std::int64_t offset, std::int64_t limit) = 0;
  // One transaction: a guest account per seed with its points on the event's board. Returns
  // the new accounts' ids in seed order.
  virtual std::optional<std::vector<std::int64_t>> SeedBoard(
      std::int64_t event, const std::vector<BoardSeed>& seeds) = 0;

  virtual bool SetPushToken(std::int64_t accountId, std::string_view fcmId) = 0;
  // out: the stored token, none when the account never sent one.
  virtual bool ReadPushToken(std::int64_t accountId, std::optional<std::string>& out) = 0;
  virtual bool SetCloudRecord(std::int64_t accountId, std::string_view data) = 0;
  virtual bool ReadCloudRecord(std::int64_t accountId, std::optional<std::string>& out) = 0;

  // Keeps one referral post; every post is a row of its own.
  virtual bool RecordReferral(std::string_view appKey, std::string_view body) = 0;
  // Every referral post, oldest first.
  virtual std::optional<std::vector<ReferralRecord>> ReadReferrals() = 0;
};

// True for an address the PostgreSQL storage serves ("postgresql://" or "postgres://").
bool IsPostgresAddress(std::string_view db);

// The storage behind `db`: a PostgreSQL address, else a SQLite file (or ":memory:"). clock:
// Unix seconds (the system clock when empty); it stamps sign-ins and decides when their tokens
// expire. Throws std::runtime_error when the database cannot be opened or set up.
std::unique_ptr<BackendStorage> OpenBackendStorage(
    const std::string& db, std::function<std::int64_t()> clock = {},
    std::chrono::seconds tokenLifetime = kDefaultAccessTokenLifetime);

// Hex SHA-256 of a text.
std::string Sha256Hex(std::string_view text);
// 32 random bytes from the system's cryptographic generator, as 64 hex digits.
std::string NewSecretToken();

}  // namespace srv

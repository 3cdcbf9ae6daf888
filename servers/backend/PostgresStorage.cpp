/*
 * Keeps accounts, access tokens, parameters, leaderboards, push tokens, cloud records and
 * referrals in PostgreSQL through a fixed pool of libpq connections. An operation takes a Lease,
 * runs its statements on that connection, inside a Transaction when several must agree, and gives
 * the connection back on return. An empty optional or false reports a database failure, and in
 * some methods also a row that was not found. Threads share the pool under poolMutex_ and the
 * token cache under tokenMutex_. Code that holds a Lease must not call a method that takes
 * another, or a pool of one would wait forever.
 */
#include "servers/backend/PostgresStorage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace srv {
namespace {

// The same tables as the SQLite storage, in PostgreSQL's types. Parameter values are kept as
// text and read back by the parameter's type; the per-prefix board counts are not kept (the
// rank index answers counts here, and one hot counter row would serialise every post).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id              BIGSERIAL PRIMARY KEY,
  guest_device_id TEXT UNIQUE,
  nickname        TEXT NOT NULL DEFAULT '',
  username        TEXT UNIQUE,
  phone           TEXT,
  created_at      BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS access_tokens (
  token_hash  TEXT PRIMARY KEY,
  account_id  BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at  BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS access_tokens_account ON access_tokens(account_id);
CREATE TABLE IF NOT EXISTS game_services_accounts (
  subject     TEXT PRIMARY KEY,
  account_id  BIGINT NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE,
  email       TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS parameters (
  account_id  BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  event_id    BIGINT NOT NULL,
  name        TEXT NOT NULL,
  value       TEXT,
  PRIMARY KEY (account_id, event_id, name)
);
CREATE TABLE IF NOT EXISTS score_posts (
  id               BIGSERIAL PRIMARY KEY,
  account_id       BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  trace_id         BIGINT NOT NULL,
  event            BIGINT NOT NULL,
  points           BIGINT NOT NULL,
  client_timestamp BIGINT NOT NULL,
  posted_at        BIGINT NOT NULL,
  UNIQUE (account_id, trace_id)
);
CREATE TABLE IF NOT EXISTS board_points (
  event       BIGINT NOT NULL,
  account_id  BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  points      BIGINT NOT NULL,
  reached     BIGINT NOT NULL,
  PRIMARY KEY (event, account_id)
);
CREATE INDEX IF NOT EXISTS board_points_rank
  ON board_points(event, points DESC, reached, account_id);
CREATE TABLE IF NOT EXISTS push_tokens (
  account_id  BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  fcm_id      TEXT NOT NULL,
  updated_at  BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS cloud_records (
  account_id  BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  data        TEXT NOT NULL,
  updated_at  BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS referrals (
  id           BIGSERIAL PRIMARY KEY,
  app_key      TEXT NOT NULL,
  body         TEXT NOT NULL,
  received_at  BIGINT NOT NULL
);
)sql";

// Any fixed number: processes starting together take this lock to make the schema one by one.
constexpr std::int64_t kSchemaLock = 0x6261636b656e64;  // "backend"
constexpr const char* kAvatarParameter = "PlayerAvatar";
constexpr auto kTokenCacheTime = std::chrono::seconds(10);
constexpr std::size_t kMaxCachedTokens = 100'000;

using Param = std::optional<std::string>;

// Numbers travel as text and the server works out their types from the statement; a Param without
// a value is sent as NULL.
Param P(std::int64_t v) { return std::to_string(v); }
Param P(std::string_view v) { return std::string(v); }

// Text that does not start with a number gives 0, and so does a number too large for 64 bits.
std::int64_t ToInt(const char* text) {
  std::int64_t v = 0;
  std::from_chars(text, text + std::char_traits<char>::length(text), v);
  return v;
}

// The stored form that TextValue reads back. A float is written as its exact double, so 1.05f is
// stored as 1.0499999523162842 rather than 1.05.
std::string ValueText(const ParameterValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", *d);  // round-trips exactly
    return buffer;
  }
  return std::get<std::string>(value);
}

ParameterValue TextValue(const char* text, ParameterType type) {
  switch (type) {
    case ParameterType::Int: return ToInt(text);
    case ParameterType::Float: return std::strtod(text, nullptr);
    case ParameterType::Text: break;
  }
  return std::string(text);
}

std::int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One libpq connection and the statements prepared on it. Used by one thread at a time.
class PostgresStorage::Connection {
 public:
  // Owns one PGresult and frees it on destruction, so the pointers from Text are valid while the
  // Result lives. It can be moved but not copied, which keeps PQclear to one call per result.
  class Result {
   public:
    explicit Result(PGresult* r = nullptr) : r_(r) {}
    Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    Result& operator=(Result&& o) noexcept {
      std::swap(r_, o.r_);
      return *this;
    }
    ~Result() { PQclear(r_); }
    // The statement ran (with or without rows).
    bool ok() const {
      const auto s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
      return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    // A failed statement counts as 0 rows, so a caller's test for exactly one row also covers
    // failure.
    int rows() const { return ok() ? PQntuples(r_) : 0; }
    bool IsNull(int row, int column) const { return PQgetisnull(r_, row, column); }
    std::int64_t Int(int row, int column) const { return ToInt(PQgetvalue(r_, row, column)); }
    const char* Text(int row, int column) const { return PQgetvalue(r_, row, column); }

   private:
    PGresult* r_;
  };

  // Throws when the server cannot be reached. The message is copied first because PQfinish frees
  // the text it points to, and the connection is closed here because the destructor does not run
  // for an object whose constructor threw.
  explicit Connection(const std::string& address) : address_(address) {
    pg_ = PQconnectdb(address.c_str());
    if (PQstatus(pg_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(pg_);
      PQfinish(pg_);
      pg_ = nullptr;
      throw std::runtime_error("cannot reach the PostgreSQL server: " + why);
    }
    PQsetNoticeProcessor(pg_, [](void*, const char*) {}, nullptr);  // "already exists" notices
  }
  ~Connection() { PQfinish(pg_); }

  // A statement with its values bound as parameters, prepared on first use.
  Result Run(const char* sql, std::initializer_list<Param> params) {
    // Statements are remembered by their text, so sql should be a constant with $1, $2
    // placeholders: values pasted into it would leave a new prepared statement on the server for
    // each different text.
    EnsureOpen();
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
      std::string name = "s" + std::to_string(prepared_.size());
      Result r(PQprepare(pg_, name.c_str(), sql, static_cast<int>(params.size()), nullptr));
      if (!r.ok()) return r;
      it = prepared_.emplace(sql, std::move(name)).first;
    }
    const char* values[kMaxParams];
    if (params.size() > kMaxParams) return Result();
    int i = 0;
    for (const auto& p : params) values[i++] = p ? p->c_str() : nullptr;
    return Result(PQexecPrepared(pg_, it->second.c_str(), i, values, nullptr, nullptr, 0));
  }
  // Statements without values (BEGIN, COMMIT, the schema).
  bool Exec(const char* sql) {
    EnsureOpen();
    // PQexec takes several statements in one string, as the schema needs; a prepared statement
    // holds just one.
    return Result(PQexec(pg_, sql)).ok();
  }

 private:
  // A connection the server dropped (a restart, an idle timeout) is opened again; the
  // statements prepared on it went with it.
  void EnsureOpen() {
    // PQstatus reports what libpq already knows and sends nothing, so the statement that meets a
    // lost connection fails and the next one reopens it.
    if (PQstatus(pg_) == CONNECTION_OK) return;
    PQreset(pg_);
    // Without this, Run would name statements the new session does not have, and they would fail.
    prepared_.clear();
  }

  static constexpr std::size_t kMaxParams = 16;
  std::string address_;
  PGconn* pg_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // text -> statement name
};

namespace {

// Rolls back unless committed, so an early return leaves nothing half-written.
class Transaction {
 public:
  // begin lets a reader ask for another isolation level. If BEGIN fails, ok() is false and the
  // destructor sends nothing.
  Transaction(PostgresStorage::Connection& c, const char* begin = "BEGIN")
      : c_(c), open_(c.Exec(begin)) {}
  ~Transaction() {
    if (open_) c_.Exec("ROLLBACK");
  }
  bool ok() const { return open_; }
  bool Commit() {
    if (!open_) return false;
    // Cleared before the COMMIT is sent, so the destructor does not follow it with a ROLLBACK,
    // whether or not it succeeds.
    open_ = false;
    return c_.Exec("COMMIT");
  }

 private:
  PostgresStorage::Connection& c_;
  bool open_;
};

}  // namespace

// Declare a Transaction after the Lease it uses: locals are destroyed in reverse order, so the
// rollback is done before the connection goes back to the pool.
PostgresStorage::Lease::~Lease() {
  {
    std::lock_guard lock(owner_.poolMutex_);
    owner_.free_.push_back(c_);
  }
  owner_.connectionFreed_.notify_one();
}

// Opens the connections up front, at least one even when connections is 0 or negative, and throws
// if one cannot be opened or the schema cannot be made.
PostgresStorage::PostgresStorage(const std::string& address, std::function<std::int64_t()> clock,
                                 std::chrono::seconds tokenLifetime, int connections)
    : clock_(std::move(clock)), tokenLifetime_(tokenLifetime) {
  for (int i = 0; i < std::max(1, connections); ++i) {
    connections_.push_back(std::make_unique<Connection>(address));
    free_.push_back(connections_.back().get());
  }
  auto& c = *connections_.front();
  Transaction tx(c);
  const bool made = tx.ok() &&
                    c.Run("SELECT pg_advisory_xact_lock($1)", {P(kSchemaLock)}).ok() &&
                    c.Exec(kSchema) && tx.Commit();
  if (!made) throw std::runtime_error("cannot make the backend schema on the PostgreSQL server");
}

PostgresStorage::~PostgresStorage() = default;

// Blocks without a time limit until a connection is free. The condition is checked again after
// each wake-up, since another thread may have taken the connection first.
PostgresStorage::Lease PostgresStorage::Take() {
  std::unique_lock lock(poolMutex_);
  connectionFreed_.wait(lock, [this] { return !free_.empty(); });
  Connection* c = free_.back();
  free_.pop_back();
  return Lease(*this, c);
}

std::int64_t PostgresStorage::Now() const { return clock_ ? clock_() : SystemSeconds(); }

// ---- Accounts ----

std::optional<SignIn> PostgresStorage::FinishSignIn(Connection& c, std::int64_t id,
                                                    bool created) {
  // Runs on the caller's connection and inside its transaction, so a new account and its first
  // token are committed together or not at all.
  auto account = c.Run("SELECT id, nickname, username FROM accounts WHERE id = $1", {P(id)});
  if (account.rows() != 1) return std::nullopt;
  // The table gets the hash; the token itself goes out in secretKey and is not written to the
  // database.
  std::string token = NewSecretToken();
  if (!c.Run("INSERT INTO access_tokens (token_hash, account_id, created_at) VALUES ($1, $2, $3)",
             {P(Sha256Hex(token)), P(id), P(Now())})
           .ok())
    return std::nullopt;
  SignIn result;
  result.account = Account{account.Int(0, 0), account.Text(0, 1), account.Text(0, 2)};
  result.secretKey = std::move(token);
  result.created = created;
  return result;
}

// A known device gets its existing account and one more token. nickname and phone are used when
// the account is made; later sign-ins leave the stored ones alone.
std::optional<SignIn> PostgresStorage::GuestSignIn(std::string_view guestDeviceId,
                                                   std::string_view nickname,
                                                   std::string_view phone) {
  auto c = Take();
  Transaction tx(*c);
  if (!tx.ok()) return std::nullopt;
  // Two processes signing the same device in at once: one insert wins, the other finds it.
  auto made = c->Run(
      "INSERT INTO accounts (id, guest_device_id, nickname, username, phone, created_at) "
      "SELECT n, $1, $2, 'guest' || n, $3, $4 FROM nextval('accounts_id_seq') n "
      "ON CONFLICT (guest_device_id) DO NOTHING RETURNING id",
      {P(guestDeviceId), P(nickname), phone.empty() ? Param() : P(phone), P(Now())});
  // DO NOTHING returns no row, which is how a known device is told from a new one. The number
  // drawn from the sequence is then lost, so account ids can have gaps.
  if (!made.ok()) return std::nullopt;
  std::int64_t id = 0;
  const bool created = made.rows() == 1;
  if (created) {
    id = made.Int(0, 0);
  } else {
    // The insert waits for a competing sign-in to finish. Under READ COMMITTED, PostgreSQL's
    // default, this later statement takes a fresh snapshot and so sees the row that won.
    auto found = c->Run("SELECT id FROM accounts WHERE guest_device_id = $1", {P(guestDeviceId)});
    if (found.rows() != 1) return std::nullopt;
    id = found.Int(0, 0);
  }
  auto result = FinishSignIn(*c, id, created);
  if (!result || !tx.Commit()) return std::nullopt;
  return result;
}

// Finds the account linked to subject or makes both. nickname serves a new account alone; email is
// refreshed on later sign-ins unless it is empty.
std::optional<SignIn> PostgresStorage::GameServicesSignIn(std::string_view subject,
                                                          std::string_view email,
                                                          std::string_view nickname) {
  auto c = Take();
  // Twice at most: a first sign-in that loses the race to another process finds its account.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Transaction tx(*c);
    if (!tx.ok()) return std::nullopt;
    auto found =
        c->Run("SELECT account_id FROM game_services_accounts WHERE subject = $1", {P(subject)});
    if (!found.ok()) return std::nullopt;
    std::int64_t id = 0;
    bool created = false;
    if (found.rows() == 1) {
      id = found.Int(0, 0);
      // The provider's address may have changed since the first sign-in.
      if (!email.empty() &&
          !c->Run("UPDATE game_services_accounts SET email = $1 WHERE subject = $2",
                  {P(email), P(subject)})
               .ok())
        return std::nullopt;
    } else {
      // The id is drawn in the statement itself so the username can be built from it: id 42
      // becomes user42.
      auto made = c->Run(
          "INSERT INTO accounts (id, nickname, username, created_at) "
          "SELECT n, $1, 'user' || n, $2 FROM nextval('accounts_id_seq') n RETURNING id",
          {P(nickname), P(Now())});
      if (made.rows() != 1) return std::nullopt;
      id = made.Int(0, 0);
      auto link = c->Run(
          "INSERT INTO game_services_accounts (subject, account_id, email) VALUES ($1, $2, $3) "
          "ON CONFLICT (subject) DO NOTHING RETURNING account_id",
          {P(subject), P(id), P(email)});
      if (!link.ok()) return std::nullopt;
      // The account made above is undone with the transaction when another process linked the
      // subject first, so no account without a link remains.
      if (link.rows() == 0) continue;  // rolled back; the winner's account is found next time
      created = true;
    }
    auto result = FinishSignIn(*c, id, created);
    if (!result || !tx.Commit()) return std::nullopt;
    return result;
  }
  return std::nullopt;
}

// Gives the account of a valid token, else nothing; an unknown token, an expired one and a failed
// query look the same to the caller.
std::optional<Account> PostgresStorage::FindByToken(std::string_view secretKey) {
  if (secretKey.empty()) return std::nullopt;
  const std::int64_t now = Now();
  // Two clocks: now decides expiry and follows the injected clock, checked measures the age of a
  // cache entry on a clock that is not set back. It is read before the query, so the age also
  // counts the time the query took.
  const auto checked = std::chrono::steady_clock::now();
  const std::string key(secretKey);
  {
    std::lock_guard lock(tokenMutex_);
    if (auto it = tokens_.find(key); it != tokens_.end()) {
      if (now < it->second.expiresAt && checked - it->second.checkedAt < kTokenCacheTime)
        return it->second.account;
      // The entry is too old or expired. The mutex is let go before Take, so a wait for a
      // connection does not block the cache for other threads.
      tokens_.erase(it);
    }
  }
  auto c = Take();
  auto q = c->Run(
      "SELECT a.id, a.nickname, a.username, t.created_at FROM access_tokens t "
      "JOIN accounts a ON a.id = t.account_id WHERE t.token_hash = $1",
      {P(Sha256Hex(secretKey))});
  if (q.rows() != 1) return std::nullopt;
  // With a lifetime of 3600 seconds, a token made at 1000 is accepted at 4599 and refused at 4600.
  const std::int64_t expiresAt = q.Int(0, 3) + tokenLifetime_.count();
  if (now >= expiresAt) return std::nullopt;
  Account account{q.Int(0, 0), q.Text(0, 1), q.Text(0, 2)};
  std::lock_guard lock(tokenMutex_);
  if (tokens_.size() >= kMaxCachedTokens) tokens_.clear();
  tokens_[key] = CachedToken{account, expiresAt, checked};
  return account;
}

// True means the statement ran, also when no such token existed.
bool PostgresStorage::RevokeToken(std::string_view secretKey) {
  {
    std::lock_guard lock(tokenMutex_);
    tokens_.erase(std::string(secretKey));
  }
  auto c = Take();
  return c->Run("DELETE FROM access_tokens WHERE token_hash = $1", {P(Sha256Hex(secretKey))})
      .ok();
}

std::optional<Account> PostgresStorage::UpdateNickname(std::int64_t accountId,
                                                       std::string_view nickname) {
  auto c = Take();
  auto q = c->Run("UPDATE accounts SET nickname = $1 WHERE id = $2 "
                  "RETURNING id, nickname, username",
                  {P(nickname), P(accountId)});
  if (q.rows() != 1) return std::nullopt;
  Account account{q.Int(0, 0), q.Text(0, 1), q.Text(0, 2)};
  // Calls that follow must see the new name, not the one cached with the token.
  std::lock_guard lock(tokenMutex_);
  // The cache is keyed by token, and one account may hold several, so every entry is looked at.
  for (auto& [token, cached] : tokens_)
    if (cached.account.id == accountId) cached.account = account;
  return account;
}

// ---- Player parameters ----

std::optional<std::vector<ParameterState>> PostgresStorage::ReadParameters(
    std::int64_t accountId, std::int64_t eventId,
    const std::vector<const ParameterInfo*>& parameters) {
  auto c = Take();
  // One snapshot for the whole list, as one answer.
  Transaction tx(*c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  if (!tx.ok()) return std::nullopt;
  std::vector<ParameterState> out;
  out.reserve(parameters.size());
  for (const auto* p : parameters) {
    auto q = c->Run(
        "SELECT value FROM parameters WHERE account_id = $1 AND event_id = $2 AND name = $3",
        {P(accountId), P(eventId), P(p->name)});
    if (!q.ok()) return std::nullopt;
    std::optional<ParameterValue> value;
    // A name that was not written, or holds NULL, comes back without a value; the default is not
    // filled in here.
    if (q.rows() == 1 && !q.IsNull(0, 0)) value = TextValue(q.Text(0, 0), p->type);
    out.push_back({p, std::move(value), true});
  }
  return out;
}

// Applies the updates in order inside one transaction, so a later item sees an earlier one's
// result: with 100 stored, Increase 5 then Decrease 10 on the same name give 105 and 95. An empty
// optional means the database failed, while a batch with refusal set means an item was not
// acceptable and nothing was kept.
std::optional<ParameterBatch> PostgresStorage::WriteParameters(
    std::int64_t accountId, const std::vector<ParameterUpdate>& updates) {
  auto c = Take();
  Transaction tx(*c);
  if (!tx.ok()) return std::nullopt;
  // An add or a max reads before it writes: batches of one account, from any process, take
  // their turn on this lock until their commit.
  if (!c->Run("SELECT pg_advisory_xact_lock($1)", {P(accountId)}).ok()) return std::nullopt;
  ParameterBatch batch;
  batch.items.reserve(updates.size());
  for (std::size_t i = 0; i < updates.size(); ++i) {
    const auto& u = updates[i];
    auto q = c->Run(
        "SELECT value FROM parameters WHERE account_id = $1 AND event_id = $2 AND name = $3",
        {P(accountId), P(u.eventId), P(u.parameter->name)});
    if (!q.ok()) return std::nullopt;
    std::optional<ParameterValue> stored;
    if (q.rows() == 1 && !q.IsNull(0, 0)) stored = TextValue(q.Text(0, 0), u.parameter->type);
    if (!u.value) {
      if (u.operation != ParameterOperation::Replace) {
        batch.items.clear();
        batch.refusal = "Item " + std::to_string(i) + ": " + u.parameter->name + " needs a value";
        return batch;
      }
      // Nothing to apply: a client that never had the value must not wipe the stored one.
      batch.items.push_back({u.parameter, std::move(stored), false});
      continue;
    }
    std::string error;
    // A parameter without a stored value starts from its default, so a first Increase by 5 stores
    // 5.
    auto next = ApplyOperation(*u.parameter, u.operation,
                               stored.value_or(DefaultValue(u.parameter->type)), *u.value, error);
    if (!next) {
      batch.items.clear();
      batch.refusal = "Item " + std::to_string(i) + ": " + error;
      return batch;  // rolled back: a batch is applied whole or not at all
    }
    if (!c->Run("INSERT INTO parameters (account_id, event_id, name, value) "
                "VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (account_id, event_id, name) DO UPDATE SET value = excluded.value",
                {P(accountId), P(u.eventId), P(u.parameter->name), P(ValueText(*next))})
             .ok())
      return std::nullopt;
    batch.items.push_back({u.parameter, std::move(*next), true});
  }
  if (!tx.Commit()) return std::nullopt;
  return batch;
}

// ---- Leaderboards ----

std::optional<PostedPoints> PostgresStorage::PostPoints(std::int64_t accountId,
                                                        std::int64_t event,
                                                        std::int64_t traceId,
                                                        std::int64_t points,
                                                        std::int64_t clientTimestamp) {
  // A trace id counts once per account. A repeat adds nothing, whatever event or points it
  // carries, and still gets the account's present standing on the event asked for.
  auto c = Take();
  Transaction tx(*c);
  if (!tx.ok()) return std::nullopt;
  // The trace id's row and then the total's row, each locked by the statement that writes it:
  // posts of one account from two processes queue on those rows, others do not meet at all.
  auto post = c->Run(
      "INSERT INTO score_posts (account_id, trace_id, event, points, client_timestamp, posted_at) "
      "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (account_id, trace_id) DO NOTHING RETURNING id",
      {P(accountId), P(traceId), P(event), P(points), P(clientTimestamp), P(Now())});
  if (!post.ok()) return std::nullopt;
  PostedPoints result;
  result.counted = post.rows() == 1;
  std::optional<std::int64_t> total;
  if (result.counted) {
    // A post of 0 changes no total, so it does not move the account behind its equals.
    auto add = c->Run(
        "INSERT INTO board_points (event, account_id, points, reached) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (event, account_id) DO UPDATE SET "
        "points = board_points.points + excluded.points, "
        "reached = CASE WHEN excluded.points <> 0 THEN excluded.reached "
        "ELSE board_points.reached END RETURNING points",
        {P(event), P(accountId), P(points), P(post.Int(0, 0))});
    // reached holds the id of the post that last changed the total. ReadBoard sorts equal totals
    // by it, so the account with the lower post id is listed first.
    if (add.rows() != 1) return std::nullopt;
    total = add.Int(0, 0);
  } else {
    auto q = c->Run("SELECT points FROM board_points WHERE event = $1 AND account_id = $2",
                    {P(event), P(accountId)});
    if (!q.ok()) return std::nullopt;
    if (q.rows() == 1) total = q.Int(0, 0);
  }
  if (total) {
    auto above = c->Run("SELECT count(*) FROM board_points WHERE event = $1 AND points > $2",
                        {P(event), P(*total)});
    if (above.rows() != 1) return std::nullopt;
    // Rank is one more than the number of accounts with more points, so totals of 90, 50, 50 and
    // 40 rank 1, 2, 2 and 4.
    result.standing = BoardStanding{above.Int(0, 0) + 1, *total};
  }
  // Nobody hears "done" of a post that is not committed.
  if (!tx.Commit()) return std::nullopt;
  return result;
}

// Returns the account's own line, the number of entries and one page of rows; mine stays empty for
// an account without a row on the event.
std::optional<BoardPage> PostgresStorage::ReadBoard(std::int64_t accountId, std::int64_t event,
                                                    std::int64_t offset, std::int64_t limit) {
  auto c = Take();
  // One snapshot, so the page, the count and the own line agree.
  Transaction tx(*c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  if (!tx.ok()) return std::nullopt;
  BoardPage page;
  auto mine = c->Run(
      "SELECT b.points, (SELECT count(*) FROM board_points o "
      "WHERE o.event = b.event AND o.points > b.points) "
      "FROM board_points b WHERE b.event = $1 AND b.account_id = $2",
      {P(event), P(accountId)});
  if (!mine.ok()) return std::nullopt;
  if (mine.rows() == 1) page.mine = BoardStanding{mine.Int(0, 1) + 1, mine.Int(0, 0)};
  auto count = c->Run("SELECT count(*) FROM board_points WHERE event = $1", {P(event)});
  if (count.rows() != 1) return std::nullopt;
  page.entries = count.Int(0, 0);
  if (offset >= page.entries || limit <= 0) return page;  // past the end

  // LEFT JOIN keeps a player without an avatar on the page. The outer ORDER BY is needed again
  // because a join does not promise to keep the inner order.
  auto rows = c->Run(
      // The offset is walked on the rank index alone; only the page's rows are joined.
      "SELECT b.account_id, b.points, a.nickname, v.value FROM ("
      "SELECT account_id, points, reached FROM board_points WHERE event = $1 "
      "ORDER BY points DESC, reached, account_id LIMIT $2 OFFSET $3) b "
      "JOIN accounts a ON a.id = b.account_id "
      "LEFT JOIN parameters v ON v.account_id = b.account_id AND v.event_id = -1 "
      "AND v.name = $4 "
      "ORDER BY b.points DESC, b.reached, b.account_id",
      {P(event), P(limit), P(offset), P(std::string_view(kAvatarParameter))});
  if (!rows.ok()) return std::nullopt;
  if (rows.rows() == 0) return page;
  // The first row ranks after every account with more points; a later one shares its
  // predecessor's rank when equal, else ranks by its place.
  auto above = c->Run("SELECT count(*) FROM board_points WHERE event = $1 AND points > $2",
                      {P(event), P(rows.Int(0, 1))});
  if (above.rows() != 1) return std::nullopt;
  page.rows.reserve(static_cast<std::size_t>(rows.rows()));
  for (int i = 0; i < rows.rows(); ++i) {
    BoardRow row;
    row.accountId = rows.Int(i, 0);
    row.points = rows.Int(i, 1);
    // Take totals 90, 50, 50, 50, 40 and offset 2: the page starts at the third place and one
    // account is above 50, so its first row ranks 2, the next ties at 2 and the last is 2 + 2 + 1
    // = 5.
    if (i == 0) row.rank = above.Int(0, 0) + 1;
    else if (page.rows.back().points == row.points) row.rank = page.rows.back().rank;
    else row.rank = offset + i + 1;
    row.nickname = rows.Text(i, 2);
    if (!rows.IsNull(i, 3)) row.avatar = rows.Text(i, 3);
    page.rows.push_back(std::move(row));
  }
  if (!tx.Commit()) return std::nullopt;
  return page;
}

// Makes a new guest account with points for each seed, in one transaction, and returns the ids in
// the order of seeds. A negative total refuses the whole list before a connection is taken. There
// is no ON CONFLICT, so a device id that exists already also fails the list.
std::optional<std::vector<std::int64_t>> PostgresStorage::SeedBoard(
    std::int64_t event, const std::vector<BoardSeed>& seeds) {
  for (const auto& seed : seeds)
    if (seed.points < 0) return std::nullopt;
  auto c = Take();
  Transaction tx(*c);
  if (!tx.ok()) return std::nullopt;
  std::vector<std::int64_t> ids;
  ids.reserve(seeds.size());
  const std::int64_t now = Now();
  for (const auto& seed : seeds) {
    auto made = c->Run(
        "INSERT INTO accounts (id, guest_device_id, nickname, username, created_at) "
        "SELECT n, $1, $2, 'guest' || n, $3 FROM nextval('accounts_id_seq') n RETURNING id",
        {P(seed.guestDeviceId), P(seed.nickname), P(now)});
    if (made.rows() != 1) return std::nullopt;
    const std::int64_t id = made.Int(0, 0);
    // reached is 0, below the post ids, which start at 1, so a seed stands ahead of a player who
    // reaches the same total by posting.
    if (!c->Run("INSERT INTO board_points (event, account_id, points, reached) "
                "VALUES ($1, $2, $3, 0)",
                {P(event), P(id), P(seed.points)})
             .ok())
      return std::nullopt;
    ids.push_back(id);
  }
  if (!tx.Commit()) return std::nullopt;
  return ids;
}

// ---- Push tokens and cloud records ----

bool PostgresStorage::SetPushToken(std::int64_t accountId, std::string_view fcmId) {
  auto c = Take();
  return c->Run("INSERT INTO push_tokens (account_id, fcm_id, updated_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (account_id) DO UPDATE SET fcm_id = excluded.fcm_id, "
                "updated_at = excluded.updated_at",
                {P(accountId), P(fcmId), P(Now())})
      .ok();
}

// The return value says whether the query ran; out says whether a token is stored. On failure out
// is emptied as well, so an old value cannot be taken for an answer.
bool PostgresStorage::ReadPushToken(std::int64_t accountId, std::optional<std::string>& out) {
  auto c = Take();
  auto q = c->Run("SELECT fcm_id FROM push_tokens WHERE account_id = $1", {P(accountId)});
  out.reset();
  if (q.rows() == 1) out = q.Text(0, 0);
  return q.ok();
}

bool PostgresStorage::SetCloudRecord(std::int64_t accountId, std::string_view data) {
  auto c = Take();
  return c->Run("INSERT INTO cloud_records (account_id, data, updated_at) VALUES ($1, $2, $3) "
                "ON CONFLICT (account_id) DO UPDATE SET data = excluded.data, "
                "updated_at = excluded.updated_at",
                {P(accountId), P(data), P(Now())})
      .ok();
}

// Answers as ReadPushToken does: true with an empty out means that no record is stored.
bool PostgresStorage::ReadCloudRecord(std::int64_t accountId, std::optional<std::string>& out) {
  auto c = Take();
  auto q = c->Run("SELECT data FROM cloud_records WHERE account_id = $1", {P(accountId)});
  out.reset();
  if (q.rows() == 1) out = q.Text(0, 0);
  return q.ok();
}

// ---- Referrals ----

bool PostgresStorage::RecordReferral(std::string_view appKey, std::string_view body) {
  // Each call adds a row, duplicates included, and the body is stored as received, without a look
  // at its contents.
  auto c = Take();
  return c->Run("INSERT INTO referrals (app_key, body, received_at) VALUES ($1, $2, $3)",
                {P(appKey), P(body), P(Now())})
      .ok();
}

std::optional<std::vector<ReferralRecord>> PostgresStorage::ReadReferrals() {
  auto c = Take();
  auto q = c->Run("SELECT app_key, body, received_at FROM referrals ORDER BY id", {});
  if (!q.ok()) return std::nullopt;
  std::vector<ReferralRecord> rows;
  // With no referrals the list is empty, which differs from the empty optional of a failed query.
  for (int r = 0; r < q.rows(); ++r) rows.push_back(ReferralRecord{q.Text(r, 0), q.Text(r, 1), q.Int(r, 2)});
  return rows;
}

}  // namespace srv
